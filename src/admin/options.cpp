#include "options.h"

#include "data/errors.h"

// ---- TOptionRows -----------------------------------------------------------------------------

TOptionRows::TOptionRows(TDatabase &db, bool withLabel) : TRecordSet(db)
{
    m_key = AddField(TFieldKind::Integer, QStringLiteral("Key"), QStringLiteral("Key"));
    if (withLabel)
        AddField(TFieldKind::WideString, QStringLiteral("Label"), QStringLiteral("Label"));
    m_list = AddField(TFieldKind::Memo, QStringLiteral("List"), QStringLiteral("List"));
}

void TOptionRows::OpenRows() { Open(QStringLiteral("select * from options order by [Key]")); }

void TOptionRows::SelectRow(int position) const
{
    const int count = DataSet().RecordCount();
    if (position < 0 || position >= count)
        throw Exception(QStringLiteral("选项表只有 %1 行,没有第 %2 项选项(位置从 0 起).").arg(count).arg(position));
    DataSet().SetRecNo(position);
}

// ---- TOptions --------------------------------------------------------------------------------

TOptions::TOptions(TDatabase &db) : TOptionRows(db, false) {}

void TOptions::Load() { OpenRows(); }

QString TOptions::GetList(int position) const
{
    SelectRow(position);
    return ListField()->AsString();
}

void TOptions::SetList(int position, const QString &text)
{
    SelectRow(position);
    ListField()->SetValue(text);
    DataSet().Post();
}

void TOptions::Save()
{
    const TDataSet &ds = DataSet();
    const int count = ds.RecordCount();
    TTransaction transaction(Db());
    for (int row = 0; row < count; ++row)
        Db().ExecSQL(QStringLiteral("update options set List=:List where [Key]=:Id"),
                     {DBParam(QStringLiteral("List"), ds.CellValue(row, ListField())), DBParam(QStringLiteral("Id"), row)});
    transaction.Commit();
}

TOptions &Options()
{
    static TOptions options;
    return options;
}

// ---- TPickListSet ----------------------------------------------------------------------------

TPickListSet::TPickListSet(TDatabase &db) : TOptionRows(db, true), m_label(DataSet().FieldByName(QStringLiteral("Label"))) {}

void TPickListSet::ensureOpen()
{
    if (!DataSet().Active())
        OpenRows();
}

QString TPickListSet::GetList(int position)
{
    ensureOpen();
    SelectRow(position);
    return ListField()->AsString();
}

int TPickListSet::Count()
{
    ensureOpen();
    return DataSet().RecordCount();
}

void TPickListSet::SetCount(int count)
{
    int have = Count();
    if (count <= have)
        return;
    TRecordSet &scratch = ScratchSet();
    scratch.Open(QStringLiteral("select max([Key]) from options"));
    const QVariant max = scratch.DataSet().Fields(0)->Value();
    scratch.DataSet().Close();
    int key = max.isValid() && !max.isNull() ? max.toInt() + 1 : 0;

    TTransaction transaction(Db());
    QList<int> added;
    for (; have < count; ++have, ++key) {
        Db().ExecSQL(QStringLiteral("insert into options([Key], List) values (:Key, :List)"),
                     {DBParam(QStringLiteral("Key"), key), DBParam(QStringLiteral("List"), QVariant())});
        added.append(key);
    }
    transaction.Commit();
    for (int k : added) {
        DataSet().Append();
        KeyField()->SetValue(k);
        DataSet().Post();
    }
}

TPickListSet &PickLists()
{
    static TPickListSet lists;
    return lists;
}
