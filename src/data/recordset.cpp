/*
 * Row helpers over the inherited query's data set, which act on cached rows only, and the
 * session-owned scratch set.
 */
#include "recordset.h"
#include "sessionslot.h"

QString TRecordSet::JoinValues(const TField *field, const QString &separator) const
{
    TDataSet &ds = DataSet();
    if (!ds.Active() || ds.IsEmpty())
        return QString();
    QStringList values;
    // Walks the whole set, so the cursor ends past the last row.
    ds.First();
    while (!ds.Eof()) {
        values << field->AsString();
        ds.Next();
    }
    return values.join(separator);
}

void TRecordSet::Delete()
{
    if (DataSet().Active() && !DataSet().IsEmpty())
        DataSet().Delete();
}

void TRecordSet::DeleteAll()
{
    // Deletes the current row each time until none are left.
    while (DataSet().Active() && DataSet().RecordCount() > 0)
        DataSet().Delete();
}

TRecordSet &ScratchSet() { return TSessionSlot<TRecordSet>::Get("ScratchSet()"); }
