/*
 * Turns a TStatResult into a client data set with one record per result row, which the grid, the
 * exports and the print data read, and gives the labels for totals. A negative node stands for a
 * total: a negative node1 is the grand total "合计", and a negative node2 the subtotal "小计".
 */
#include "stattable.h"

#include "statmeasure.h"

QString StatLabel1(const TStatResult &result, int node1)
{
    return node1 < 0 ? QStringLiteral("合计") : result.Nodes1[size_t(node1)].Label;
}

QString StatLabel2(const TStatResult &result, int node2)
{
    return node2 < 0 ? QStringLiteral("小计") : result.Nodes2[size_t(node2)].Label;
}

TStatTable::TStatTable(const TStatResult &result) : m_result(result)
{
    TDataSet &d = DataSet();
    // The first column is captioned after the first grouping and is 140 wide. The second column is
    // added only when there are two groupings.
    TField *group1 = AddField(TFieldKind::WideString, QStringLiteral("Group1"), TStatDimensions::Caption(result.Dimensions[0]), true, 140);
    TField *group2 = result.Dimensions.size() > 1
                         ? AddField(TFieldKind::WideString, QStringLiteral("Group2"), TStatDimensions::Caption(result.Dimensions[1]), true, 140)
                         : nullptr;
    QList<TField *> measures;
    for (const QString &name : result.Measures)
        measures << AddField(TFieldKind::Float, name, StatMeasure(name).Caption);
    CreateDataSet();
    // Controls are disabled while the records are appended, so attached controls do not refresh
    // per record. They are enabled again after First().
    d.DisableControls();
    for (const TStatResult::Row &row : result.Rows) {
        d.Append();
        // Indented by two ideographic spaces per level, so a department at level 2 starts with
        // four. A total row has level 0.
        const int level = row.Node1 < 0 ? 0 : result.Nodes1[size_t(row.Node1)].Level;
        // a second grouping's rows show under their first group, which is not repeated
        const bool under = group2 && row.Node2 >= 0 && row.Node1 >= 0;
        d.SetCurrentValue(group1, under ? QString() : QString(level * 2, QChar(0x3000)) + StatLabel1(result, row.Node1));
        if (group2)
            d.SetCurrentValue(group2, StatLabel2(result, row.Node2));
        // One value per measure, in the result's measure order, which matches the field order.
        for (int m = 0; m < measures.size(); ++m)
            d.SetCurrentValue(measures[m], result.Value(row.Node1, row.Node2, m));
        d.Post();
    }
    // Leaves the cursor on the first row before the grid shows it.
    d.First();
    d.EnableControls();
}

// Writes one CRLF-ended line of name, "=True" and width per field. The first fields, one per
// grouping, get 220 and the measures 100. Example: two groupings and EqiCount give
// "Group1=True220", "Group2=True220", "EqiCount=True100".
QString TStatTable::Layout() const
{
    QString text;
    const TDataSet &d = DataSet();
    for (int i = 0; i < d.FieldCount(); ++i)
        text += d.Fields(i)->FieldName() + QStringLiteral("=True") + QString::number(i < m_result.Dimensions.size() ? 220 : 100)
                + QStringLiteral("\r\n");
    return text;
}
