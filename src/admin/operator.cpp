/*
 * Hashes and verifies operator passwords in libsodium's Argon2id string format, holds one operator
 * row, with the signed-in one kept in a session slot, and keeps the operator table and a cached
 * record set of all operators but "sa" in step. Each write goes through a transaction together
 * with an audit trail entry, and the cache is changed only after the commit. Assigning into the
 * current operator, loading it or clearing it passes its login id on to the audit trail.
 */
#include "operator.h"
#include "data/sessionslot.h"

#include "rights.h"

#include "data/audittrail.h"
#include "data/errors.h"
#include "data/textlimits.h"

#include <sodium.h>

namespace {

void initSodium()
{
    // sodium_init runs once per process and its result is remembered, so after a failed start
    // every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Exception(QStringLiteral("无法初始化密码库 libsodium."));
}

} // namespace

// ---- TPasswordHasher -------------------------------------------------------------------------

QString TPasswordHasher::Hash(const QString &password)
{
    initSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The interactive limits apply; the output is a NUL-terminated ASCII string that embeds the
    // algorithm, its parameters and a random salt, so the same password hashes differently each
    // time.
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Exception(QStringLiteral("计算密码散列时内存不足."));
    return QString::fromLatin1(out);
}

bool TPasswordHasher::IsHash(const QString &stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

bool TPasswordHasher::Verify(const QString &stored, const QString &password)
{
    // A stored value without the prefix is plain text and is compared exactly, case included.
    if (!IsHash(stored))
        return stored == password;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = password.toUtf8();
    // The hash string carries its own salt and limits, so nothing else is needed to verify it.
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

// ---- TOperator -------------------------------------------------------------------------------

TOperator &TOperator::operator=(const TOperator &other)
{
    m_loginId = other.m_loginId;
    m_password = other.m_password;
    m_name = other.m_name;
    m_contact = other.m_contact;
    m_note = other.m_note;
    m_rights = other.m_rights;
    // Every assignment, Clear included, reports the login id when this object is the current
    // operator.
    tellRecorder();
    return *this;
}

void TOperator::tellRecorder() const
{
    if (this == &CurrentOperator())
        TAuditTrail::SetLoginId(m_loginId);
}

void TOperator::Load(const QString &loginId)
{
    // Clearing first means that a miss, or more than one matching row, leaves every field empty.
    Clear();
    TRecordSet &set = ScratchSet();
    const int rows = set.Open(QStringLiteral("select LoginId,[Password],Name,Contact,[Note],Rights from operator where LoginId=:LoginId"),
                              {DBParam(QStringLiteral("LoginId"), loginId)});
    if (rows == 1) {
        const TDataSet &ds = set.DataSet();
        m_loginId = ds.FieldByName(QStringLiteral("LoginId"))->AsString();
        m_password = ds.FieldByName(QStringLiteral("Password"))->AsString();
        m_name = ds.FieldByName(QStringLiteral("Name"))->AsString();
        m_contact = ds.FieldByName(QStringLiteral("Contact"))->AsString();
        m_note = ds.FieldByName(QStringLiteral("Note"))->AsString();
        m_rights = ds.FieldByName(QStringLiteral("Rights"))->AsString();
    }
    set.DataSet().Close();
    tellRecorder();
}

void TOperator::Clear() { *this = TOperator(); }

bool TOperator::CheckPassword(const QString &password) const
{
    // Without a loaded row the login id is empty, so an unknown name fails even when both the
    // stored and the typed password are empty.
    return !m_loginId.isEmpty() && TPasswordHasher::Verify(m_password, password);
}

bool TOperator::HasRight(int right) const
{
    // "sa" holds every right, whatever its Rights text says.
    return IsSa() || RightsHold(m_rights, right);
}

void TOperator::CheckRight(int right) const
{
    if (!HasRight(right))
        throw ENoRight(QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(right));
}

void TOperator::SetPassword(const QString &password)
{
    // Hashing runs before the transaction, so a hashing failure writes nothing.
    const QString hash = TPasswordHasher::Hash(password);
    TTransaction transaction;
    TAuditTrail audit;
    // The row is read before the update so that the audit trail gets the row as it was before the
    // change.
    const TAuditRow stored = audit.Read(QStringLiteral("operator"), m_loginId, QStringLiteral("LoginId"));
    Database().Execute(QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId"),
                       {DBParam(QStringLiteral("Password"), hash), DBParam(QStringLiteral("LoginId"), m_loginId)});
    audit.Updated(stored);
    transaction.Commit();
    // The object takes the hash only after the commit; a failure leaves it holding the old
    // password.
    m_password = hash;
}

TOperator &CurrentOperator() { return TSessionSlot<TOperator>::Get("CurrentOperator()"); }

// ---- TOperatorSet ----------------------------------------------------------------------------

TOperatorSet::TOperatorSet(TDatabase &db)
    : TRecordSet(db), m_userId(AddField(TFieldKind::String, QStringLiteral("LoginId"), QStringLiteral("登陆名"), true, 50)),
      m_passwd(AddField(TFieldKind::String, QStringLiteral("Password"), QStringLiteral("密码"), false, 255)),
      m_name(AddField(TFieldKind::String, QStringLiteral("Name"), QStringLiteral("姓名"), true, 50)),
      m_contact(AddField(TFieldKind::String, QStringLiteral("Contact"), QStringLiteral("联系方式"), true, 100)),
      m_note(AddField(TFieldKind::String, QStringLiteral("Note"), QStringLiteral("备注"), true, 255)),
      m_rights(AddField(TFieldKind::Memo, QStringLiteral("Rights"), QStringLiteral("权限")))
{
    // The cache never holds "sa", so Update and Remove of "sa" change the table but find nothing
    // to change in the cache.
    Open(QStringLiteral("select * from operator where LoginId<>'sa'"));
}

void TOperatorSet::checkLengths(const QString &loginId, const QString &name, const QString &contact, const QString &note) const
{
    // the password column holds the hash, whatever the length of the password
    const std::pair<const TField *, const QString &> texts[] = {{m_userId, loginId}, {m_name, name}, {m_contact, contact}, {m_note, note}};
    // Each text is checked against its field's size, and the field's caption names it in the
    // refusal.
    for (const auto &[field, text] : texts)
        CheckTextLength(field->DisplayLabel(), text, field->Size());
}

void TOperatorSet::Insert(const QString &loginId, const QString &password, const QString &name, const QString &contact,
                          const QString &note, const QString &rights)
{
    checkLengths(loginId, name, contact, note);
    // Length checks and hashing come before the transaction, so a text that is too long or a
    // hashing failure leaves the table untouched.
    const QString hash = TPasswordHasher::Hash(password);
    TTransaction transaction(Db());
    Db().Execute(QStringLiteral("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights)"
                                "values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)"),
                 {DBParam(QStringLiteral("LoginId"), loginId), DBParam(QStringLiteral("Password"), hash),
                  DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
                  DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), rights)});
    // The audit entry is written inside the same transaction, so the row and its entry are
    // committed together.
    TAuditTrail(Db()).Added(QStringLiteral("operator"), loginId, QStringLiteral("LoginId"));
    transaction.Commit();
    // The cache gets the new row only after the commit, and it holds the hash rather than the
    // typed password.
    TDataSet &ds = DataSet();
    ds.Append();
    m_userId->SetValue(loginId);
    m_passwd->SetValue(hash);
    m_name->SetValue(name);
    m_contact->SetValue(contact);
    m_note->SetValue(note);
    m_rights->SetValue(rights);
    ds.Post();
}

void TOperatorSet::Update(const QString &loginId, const QString &password, const QString &name, const QString &contact,
                          const QString &note, const QString &rights)
{
    checkLengths(loginId, name, contact, note);
    QString hash;
    TTransaction transaction(Db());
    TAuditTrail audit(Db());
    const TAuditRow stored = audit.Read(QStringLiteral("operator"), loginId, QStringLiteral("LoginId"));
    // the editor lists the rights in its own order: the same rights in another order are no change
    const QString storedRights = stored.Found && SameRights(stored.Value(QStringLiteral("Rights")), rights)
                                     ? stored.Value(QStringLiteral("Rights"))
                                     : rights;
    TDBParameters params = {DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
                            DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), storedRights),
                            DBParam(QStringLiteral("LoginId"), loginId)};
    // An empty password leaves the Password column out of the update.
    if (password.isEmpty()) {
        Db().Execute(QStringLiteral("update operator set Name=:Name,Contact=:Contact,[Note]=:Note,Rights=:Rights where LoginId=:LoginId"),
                     params);
    } else {
        hash = TPasswordHasher::Hash(password);
        params.push_back(DBParam(QStringLiteral("Password"), hash));
        Db().Execute(QStringLiteral("update operator set [Password]=:Password,Name=:Name,Contact=:Contact,[Note]=:Note,"
                                    "Rights=:Rights where LoginId=:LoginId"),
                     params);
    }
    audit.Updated(stored);
    transaction.Commit();
    TDataSet &ds = DataSet();
    // An operator missing from the cache, such as "sa", is updated only in the table.
    if (!ds.Locate(m_userId->FieldName(), loginId))
        return;
    // hash stays empty when the password was kept, so the cached hash is left as it is.
    if (!hash.isEmpty())
        m_passwd->SetValue(hash);
    m_name->SetValue(name);
    m_contact->SetValue(contact);
    m_note->SetValue(note);
    m_rights->SetValue(storedRights);
    ds.Post();
}

void TOperatorSet::Remove(const QString &loginId)
{
    TTransaction transaction(Db());
    // The audit entry is written before the delete, inside the same transaction, while the row
    // still exists.
    TAuditTrail(Db()).Deleting(QStringLiteral("operator"), loginId, QStringLiteral("LoginId"));
    Db().Execute(QStringLiteral("delete from operator where LoginId=:LoginId"), {DBParam(QStringLiteral("LoginId"), loginId)});
    transaction.Commit();
    // The cached row is removed only after the commit, and only if it is there.
    if (DataSet().Locate(m_userId->FieldName(), loginId))
        DataSet().Delete();
}
