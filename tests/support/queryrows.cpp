/*
 * Opens the query as a record set and turns each row into its cells' display texts joined by a
 * bar.
 */
#include "queryrows.h"

#include "data/recordset.h"

QStringList QueryRows(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    QStringList out;
    const TDataSet &ds = set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QStringList cells;
        for (int i = 0; i < ds.FieldCount(); ++i)
            cells << ds.CellText(r, ds.Fields(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
