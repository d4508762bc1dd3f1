/*
 * Reads and writes a list's layout text in table syscols under its integer key, using the shared
 * scratch record set for lookups and Database().Execute for writes.
 */
#include "gridlayouts.h"

#include "data/database.h"
#include "data/dataset.h"
#include "data/recordset.h"

std::optional<QString> TGridLayouts::Load(int id)
{
    TRecordSet &scratch = ScratchSet();
    scratch.Open(QStringLiteral("select F06 from syscols where F02=:KeyId"), {DBParam(QStringLiteral("KeyId"), id)});
    TDataSet &rows = scratch.DataSet();
    if (rows.IsEmpty())
        return std::nullopt;
    // When one key has several rows, the first one read is returned.
    rows.First();
    return rows.Fields(0)->AsString();
}

bool TGridLayouts::Save(int id, const QString &text)
{
    TRecordSet &scratch = ScratchSet();
    scratch.Open(QStringLiteral("select 1 from syscols where F02=:Id"), {DBParam(QStringLiteral("Id"), id)});
    int written;
    // Only a single existing row is updated; no row, or several, leads to an insert.
    if (scratch.DataSet().RecordCount() == 1)
        written = Database().Execute(QStringLiteral("update syscols set F06=:Value where F02=:KeyId"),
                                     {DBParam(QStringLiteral("Value"), text), DBParam(QStringLiteral("KeyId"), id)});
    else
        written = Database().Execute(QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
                                     {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("S"), text)});
    return written == 1;
}
