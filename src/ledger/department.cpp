/*
 * Keeps the department table in memory as a flat client data set plus a hash of names and full
 * names keyed by code, and writes changes back. AddChild, Rename and DeleteBranch each run in a
 * transaction with their audit record and then call Load, so the list and the hash match the table
 * after every committed change. TDeptFld adds the department code column to other sets, with two
 * lookup columns that read the process-wide list through NameOf and PathOf.
 */
#include "department.h"

#include "data/audittrail.h"

#include "session.h"

#include "data/errors.h"
#include "data/recordset.h"
#include "data/textlimits.h"

#include <QSqlQuery>

namespace {

const QString Backslash = QStringLiteral("\\");

// Also true for an empty string, which lets Levels accept the empty top-level father code.
bool isDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

TDeptSet::TDeptSet(TDatabase &db) : m_db(db)
{
    CodeFld = AddField(TFieldKind::WideString, QStringLiteral("Code"), QStringLiteral("编码"), true, 50);
    NameFld = AddField(TFieldKind::WideString, QStringLiteral("Name"), QStringLiteral("类别名称"), true, 50);
    NoteFld = AddField(TFieldKind::WideString, QStringLiteral("Note"), QStringLiteral("备注"), true, 50);
    FatherIndexFld = AddField(TFieldKind::Integer, QStringLiteral("FatherIdx"), QStringLiteral("父节点位置"));
    PathFld = AddField(TFieldKind::WideString, QStringLiteral("Path"), QStringLiteral("类别全称"), true, 250);
    CreateDataSet();
}

int TDeptSet::Levels(const QString &code)
{
    // An empty code passes and counts as zero levels; "0103" gives 2 and "013" throws.
    if (code.size() % 2 != 0 || !isDigits(code))
        throw Exception(QStringLiteral("部门编码 \"%1\" 无效: 每一级部门的编码是两位数字.").arg(code));
    return int(code.size() / 2);
}

void TDeptSet::Load()
{
    TDataSet &ds = DataSet();
    ds.DisableControls();
    ds.CreateDataSet();
    m_byCode.clear();
    try {
        TRecordSet rows(m_db);
        // For "0103" FatherIdx counts the codes that sort at or before "01", which is the parent's
        // 1-based position in code order. A top-level code compares against an empty string and
        // gets 0.
        rows.Open(QStringLiteral("select Code, Name, Note, (select count(code) from department where code<=left(a.code,len(a.code)-2)) "
                                 "as FatherIdx from department a order by a.code"));
        TDataSet &src = rows.DataSet();
        const TField *code = src.FieldByName(QStringLiteral("Code"));
        const TField *name = src.FieldByName(QStringLiteral("Name"));
        const TField *note = src.FieldByName(QStringLiteral("Note"));
        const TField *father = src.FieldByName(QStringLiteral("FatherIdx"));
        // The first pass collects names by code, so the second pass can build full names from
        // ancestors anywhere in the list.
        QHash<QString, QString> names;
        for (src.First(); !src.Eof(); src.Next()) {
            names.insert(code->AsString(), name->AsString());
            ds.Append();
            CodeFld->SetValue(code->AsString());
            NameFld->SetValue(name->AsString());
            NoteFld->SetValue(note->Value());
            FatherIndexFld->SetValue(father->AsInteger());
            ds.Post();
        }
        // the full name: two backslashes, then the name of every level that exists
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const QString c = CodeFld->AsString();
            const int levels = int(c.size() / 2);
            QString path;
            // A top-level code gets two backslashes before its name; e.g. "01" named A gives \\A.
            if (levels <= 1) {
                path = Backslash + Backslash + NameFld->AsString();
            } else {
                // Deeper codes start with one backslash and add a backslash and a name for each
                // level found. So "0103" named B under A gives \\A\B, and an ancestor missing from
                // the table is skipped.
                path = Backslash;
                for (int k = 1; k <= levels; ++k) {
                    const auto it = names.constFind(c.left(2 * k));
                    if (it != names.constEnd())
                        path += Backslash + it.value();
                }
            }
            PathFld->SetValue(path);
            ds.Post();
            // The hash gets its entries only here, after the path is built, so NameOf and PathOf
            // agree with the data set.
            m_byCode.insert(c, {NameFld->AsString(), path});
        }
        ds.First();
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

void TDeptSet::GetPath(const QString &code, QString &path) const
{
    const auto it = m_byCode.constFind(code);
    if (it != m_byCode.constEnd())
        path = it->Path;
}

QString TDeptSet::NameOf(const QString &code) const { return m_byCode.value(code).Name; }

QString TDeptSet::PathOf(const QString &code) const { return m_byCode.value(code).Path; }

QString TDeptSet::AddChild(const QString &fatherCode, const QString &name)
{
    Levels(fatherCode);
    CheckTextLength(NameFld->DisplayLabel(), name, NameFld->Size());
    QString code;
    {
        TTransaction t(m_db);
        TRecordSet children(m_db);
        // Each "_" matches one character, so "01__" finds exactly the direct children of "01"; the
        // descending order puts the highest child first.
        children.Open(QStringLiteral("select Code from department where Code like :Father order by Code desc"),
                      {DBParam(QStringLiteral("Father"), fatherCode + QStringLiteral("__"))});
        // With no children the first group is "00"; otherwise the group is one past the highest,
        // so "0107" leads to "0108", and gaps left by deletions are not reused.
        QString group = QStringLiteral("00");
        if (!children.DataSet().IsEmpty()) {
            const QString highest = children.DataSet().FieldByName(QStringLiteral("Code"))->AsString();
            bool ok = false;
            const int last = highest.right(2).toInt(&ok);
            if (!ok)
                throw Exception(QStringLiteral("部门编码 \"%1\" 无效: 每一级部门的编码是两位数字.").arg(highest));
            if (last >= 99)
                throw Exception(fatherCode.isEmpty()
                                    ? QStringLiteral("顶层部门的编码已用到 99, 不能再增加顶层部门.")
                                    : QStringLiteral("部门 \"%1\" 的下级部门编码已用到 99, 不能再增加下级部门.").arg(fatherCode));
            group = QStringLiteral("%1").arg(last + 1, 2, 10, QLatin1Char('0'));
        }
        code = fatherCode + group;
        m_db.Execute(QStringLiteral("insert into department(Code,Name,[Note])values(:Code,:Name,:Note)"),
                     {DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Name"), name),
                      DBParam(QStringLiteral("Note"), QVariant())});
        TAuditTrail(m_db).Added(QStringLiteral("department"), code, QStringLiteral("Code"));
        t.Commit();
    }
    Load();
    return code;
}

void TDeptSet::Rename(const QString &code, const QString &name)
{
    CheckTextLength(NameFld->DisplayLabel(), name, NameFld->Size());
    // no screen edits the note: it keeps what the table holds
    TRecordSet current(m_db);
    // The note is read before the transaction and written back unchanged; a missing row gives
    // null.
    current.Open(QStringLiteral("select [Note] from department where Code=:Code"), {DBParam(QStringLiteral("Code"), code)});
    const QVariant note = current.DataSet().IsEmpty() ? QVariant() : current.DataSet().Fields(0)->Value();
    TTransaction t(m_db);
    TAuditTrail audit(m_db);
    // The stored row is read inside the transaction and before the update, so Updated receives the
    // values as they were before the change.
    const TAuditRow stored = audit.Read(QStringLiteral("department"), code, QStringLiteral("Code"));
    m_db.Execute(QStringLiteral("update department set Name=:Name,[Note]=:Note where Code=:Code"),
                 {DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Note"), note)});
    audit.Updated(stored);
    t.Commit();
    Load();
}

void TDeptSet::DeleteBranch(const QString &code)
{
    // an empty code would match every department
    if (Levels(code) == 0)
        throw Exception(QStringLiteral("没有指定要删除的部门."));
    TTransaction t(m_db);
    // the branch's departments go with it, each with its row in the log
    TAuditTrail audit(m_db);
    // Codes are listed before the delete and only when auditing is on, so each removed department
    // gets its own log row.
    if (audit.Enabled()) {
        QStringList branch;
        auto rows = m_db.OpenQuery(QStringLiteral("select Code from department where Code like :Code order by Code"),
                                   {DBParam(QStringLiteral("Code"), code + QStringLiteral("%"))});
        while (rows->next())
            branch << rows->value(0).toString();
        for (const QString &department : branch)
            audit.Deleting(QStringLiteral("department"), department, QStringLiteral("Code"));
    }
    // The pattern is the same as in the audit query, so exactly the listed rows are deleted.
    m_db.Execute(QStringLiteral("delete from department where Code like :Code"), {DBParam(QStringLiteral("Code"), code + QStringLiteral("%"))});
    t.Commit();
    Load();
}

TDeptSet &DeptList() { return Session().DeptList; }

TDeptFld::TDeptFld(TDataSet &dataSet)
{
    Field = dataSet.AddField(TFieldKind::WideString, QStringLiteral("UseDeptId"), QStringLiteral("部门编码"), true, 50);
    NameFld = dataSet.AddLookupField(
        TFieldKind::WideString, QStringLiteral("UseDeptName"), QStringLiteral("使用部门"), QStringLiteral("UseDeptId"),
        [](const QVariant &key) -> QVariant {
            // The name is looked up at read time in DeptList(), so a rename shows once the list
            // reloads; an unknown code gives null rather than an empty string.
            const QString name = DeptList().NameOf(key.toString());
            return name.isEmpty() ? QVariant() : QVariant(name);
        },
        true, 30);
    PathFld = dataSet.AddLookupField(
        TFieldKind::WideString, QStringLiteral("UseDeptPath"), QStringLiteral("使用部门全称"), QStringLiteral("UseDeptId"),
        [](const QVariant &key) -> QVariant {
            const QString path = DeptList().PathOf(key.toString());
            return path.isEmpty() ? QVariant() : QVariant(path);
        },
        true, 250);
}
