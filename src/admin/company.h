#pragma once
#include <QString>

// The company profile, one row of table Company with Id 0. Loaded once after connecting; the
// company dialog works on it directly.
class TCompany {
public:
    int Id = 0;
    QString CompanyName;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Zip;
    QString Profile;
    int UseCount = 0;
    bool Updated = false;

    // Copies the row with Id 0; without exactly one such row the object stays as it is.
    void Load();
    bool Exists() const;
    // Updates the row, or inserts it when the table has none yet. A text longer than its column
    // is refused before anything is written.
    void Save();
    // The company name is longer than 7 bytes in code page 936 (four Chinese characters or
    // eight Latin letters).
    bool IsFilled() const;
};

// The company profile, owned by the session.
TCompany &Company();

// A text of the company that its column limits: the caption and input of the company dialog and
// the characters the column holds.
struct TCompanyText {
    QString TCompany::*Value;
    const char16_t *Caption;
    const char *Input;
    int Size;
};
// In the order of the company dialog; the profile is a memo without a limit.
extern const TCompanyText CompanyTexts[6];
