#pragma once
#include <QString>

class QWidget;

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
    // Updates the row, or inserts it when the table has none yet.
    void Save();
    // The company name is longer than 7 bytes in code page 936 (four Chinese characters or
    // eight Latin letters).
    bool IsFilled() const;
    // The company dialog; read-only disables its OK. A failed save shows its message, reloads
    // the object and offers the dialog again with the user's entries. True when saved.
    bool Edit(bool readOnly, QWidget *parent);
};

TCompany &Company();
