#pragma once
#include "data/recordset.h"

#include <QString>

// Operator passwords are stored as Argon2id hashes. A stored value without the Argon2id prefix
// comes from an old database and is a plain-text password.
class TPasswordHasher {
public:
    static QString Hash(const QString &password);
    static bool IsHash(const QString &stored);
    // Checks a typed password against a stored hash or, for old rows, the stored plain text.
    static bool Verify(const QString &stored, const QString &password);
};

// One operator's row: the signed-in operator (CurrentOperator()) or a temporary one whose login
// is only being checked.
class TOperator {
public:
    TOperator() = default;
    TOperator(const TOperator &) = default;
    // Whoever becomes the signed-in operator, by whatever way in (sign-in window, loading by
    // name), is the operator the log of changes names.
    TOperator &operator=(const TOperator &other);

    // Reads the operator's row; a login id that matches no row leaves the object empty.
    void Load(const QString &loginId);
    void Clear();

    const QString &LoginId() const { return m_loginId; }
    const QString &Name() const { return m_name; }
    const QString &Contact() const { return m_contact; }
    const QString &Note() const { return m_note; }
    const QString &Rights() const { return m_rights; }
    bool IsSa() const { return m_loginId == QLatin1String("sa"); }

    // True for a loaded operator whose password is Password (case-sensitive).
    bool CheckPassword(const QString &password) const;
    // The stored password is still plain text and should be replaced by its hash.
    bool PasswordNeedsHash() const { return !TPasswordHasher::IsHash(m_password); }
    bool HasRight(int right) const;
    // Throws ENoRight with the rights message unless the right is held.
    void CheckRight(int right) const;
    // Stores the hash of Password for this operator.
    void SetPassword(const QString &password);

private:
    void tellRecorder() const;

    QString m_loginId;
    QString m_password;
    QString m_name;
    QString m_contact;
    QString m_note;
    QString m_rights;
};

// The signed-in operator, owned by the session; empty until the first successful sign-in.
TOperator &CurrentOperator();

// Every operator except "sa", cached, with the table and the cache changed together.
class TOperatorSet : public TRecordSet {
public:
    explicit TOperatorSet(TDatabase &db = Database());

    TField *UserIdField() const { return m_userId; }
    TField *PasswdField() const { return m_passwd; }
    TField *NameField() const { return m_name; }
    TField *ContactField() const { return m_contact; }
    TField *NoteField() const { return m_note; }
    TField *RightsField() const { return m_rights; }

    // The password is stored as its hash.
    void Insert(const QString &loginId, const QString &password, const QString &name, const QString &contact,
                const QString &note, const QString &rights);
    // An empty password keeps the stored one: stored passwords are never shown, so the editor
    // cannot offer them back.
    void Update(const QString &loginId, const QString &password, const QString &name, const QString &contact,
                const QString &note, const QString &rights);
    void Remove(const QString &loginId);

private:
    // Refuses a text longer than its column before anything is written.
    void checkLengths(const QString &loginId, const QString &name, const QString &contact, const QString &note) const;

    TField *m_userId;
    TField *m_passwd;
    TField *m_name;
    TField *m_contact;
    TField *m_note;
    TField *m_rights;
};
