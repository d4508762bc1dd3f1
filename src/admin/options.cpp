/*
 * TOptions is a record set of the option rows addressed by position, and TPickListSet reads it for
 * the editors, loading Options() on first use. GetList and SetList work on the cached rows only.
 * Save writes every cached row back in one transaction, with an audit entry per row. SetCount
 * appends the missing rows to the table, then reloads.
 */
#include "options.h"
#include "data/sessionslot.h"

#include "data/audittrail.h"

#include "data/errors.h"

// ---- TOptions --------------------------------------------------------------------------------

TOptions::TOptions(TDatabase &db) : TRecordSet(db)
{
    m_key = AddField(TFieldKind::Integer, QStringLiteral("Key"), QStringLiteral("Key"));
    m_list = AddField(TFieldKind::Memo, QStringLiteral("List"), QStringLiteral("List"));
}

void TOptions::Load() { Open(QStringLiteral("select * from options order by [Key]")); }

void TOptions::SelectRow(int position) const
{
    const int count = DataSet().RecordCount();
    // A negative position, or one at or past RecordCount, fails with the row count in the message;
    // for example, position 66 in a 65-row table.
    if (position < 0 || position >= count)
        throw Exception(QStringLiteral("选项表只有 %1 行,没有第 %2 项选项(位置从 0 起).").arg(count).arg(position));
    DataSet().SetRecNo(position);
}

QString TOptions::GetList(int position) const
{
    SelectRow(position);
    return ListField()->AsString();
}

void TOptions::SetList(int position, const QString &text)
{
    SelectRow(position);
    ListField()->SetValue(text);
    // Posted to the cache only; nothing reaches the database before Save.
    DataSet().Post();
}

void TOptions::Save()
{
    const TDataSet &ds = DataSet();
    const int count = ds.RecordCount();
    TTransaction transaction(Db());
    TAuditTrail audit(Db());
    for (int row = 0; row < count; ++row) {
        // The stored row is read before the update so audit.Updated can record the change; the
        // update targets key = row, so row N must hold key N.
        const TAuditRow stored = audit.Read(QStringLiteral("options"), row, QStringLiteral("Key"));
        Db().Execute(QStringLiteral("update options set List=:List where [Key]=:Id"),
                     {DBParam(QStringLiteral("List"), ds.CellValue(row, ListField())), DBParam(QStringLiteral("Id"), row)});
        audit.Updated(stored);
    }
    transaction.Commit();
}

TOptions &Options() { return TSessionSlot<TOptions>::Get("Options()"); }

// ---- TPickListSet ----------------------------------------------------------------------------

TPickListSet::TPickListSet(TOptions &options) : m_options(options) {}

void TPickListSet::ensureLoaded()
{
    if (!m_options.DataSet().Active())
        m_options.Load();
}

QString TPickListSet::GetList(int position)
{
    ensureLoaded();
    return m_options.GetList(position);
}

int TPickListSet::Count()
{
    ensureLoaded();
    return m_options.DataSet().RecordCount();
}

void TPickListSet::SetCount(int count)
{
    int have = Count();
    if (count <= have)
        return;
    TDatabase &db = m_options.Db();
    TRecordSet &scratch = ScratchSet();
    scratch.Open(QStringLiteral("select max([Key]) from options"));
    const QVariant max = scratch.DataSet().Fields(0)->Value();
    scratch.DataSet().Close();
    // New keys follow the highest one, or start at 0 for an empty table. For example, with keys 0
    // to 64 and count 67, keys 65 and 66 are inserted with a null List.
    int key = max.isValid() && !max.isNull() ? max.toInt() + 1 : 0;

    TTransaction transaction(db);
    for (; have < count; ++have, ++key)
        db.Execute(QStringLiteral("insert into options([Key], List) values (:Key, :List)"),
                   {DBParam(QStringLiteral("Key"), key), DBParam(QStringLiteral("List"), QVariant())});
    transaction.Commit();
    // Reloaded so that the cached set, and therefore Count, includes the new rows.
    m_options.Load();
}

TPickListSet &PickLists() { return TSessionSlot<TPickListSet>::Get("PickLists()"); }
