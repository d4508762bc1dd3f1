/*
 * Turns a computed statistics table into the two report data sets the statistics templates read,
 * and builds the same for the default department count without any window. Row fields and head
 * fields are numbered from the result's measures, so Value1 in the rows and Value1Head in the head
 * row describe the same measure.
 */
#include "statprint.h"

#include "statchart.h"
#include "statmeasure.h"
#include "stattable.h"

#include "reports/reportdata.h"

#include <QBuffer>
#include <QGraphicsLayout>

TReportDataSets StatPrintData(const TStatTable &table, const QString &title, const QString &asOf, const QString &range,
                              const QImage &chart)
{
    const TStatResult &r = table.Result();
    const TDataSet &d = table.DataSet();
    QStringList fields = {QStringLiteral("Group1"), QStringLiteral("Group2")};
    // Head2 is empty text when the result has only one grouping.
    QVariantList head = {title, asOf, range, TStatDimensions::Caption(r.Dimensions[0]),
                         r.Dimensions.size() > 1 ? TStatDimensions::Caption(r.Dimensions[1]) : QString()};
    QStringList headFields = {QStringLiteral("Title"), QStringLiteral("AsOf"), QStringLiteral("Range"), QStringLiteral("Head1"),
                              QStringLiteral("Head2")};
    for (int m = 0; m < r.Measures.size(); ++m) {
        fields << QStringLiteral("Value%1").arg(m + 1);
        headFields << QStringLiteral("Value%1Head").arg(m + 1);
        head << StatMeasure(r.Measures[m]).Caption;
    }
    std::vector<QVariantList> rows;
    // Group2 exists only with two groupings, so it is looked up with FindField and may be null.
    // Group1 and the measure columns always exist.
    const TField *group2 = d.FindField(QStringLiteral("Group2"));
    for (int row = 0; row < d.RecordCount(); ++row) {
        // Captions are taken as shown text, including the indentation, and measures as values.
        QVariantList values = {d.CellText(row, d.FieldByName(QStringLiteral("Group1"))), group2 ? d.CellText(row, group2) : QString()};
        for (const QString &name : r.Measures)
            values << d.CellValue(row, d.FieldByName(name));
        rows.push_back(values);
    }
    // the picture travels as the hex text of its PNG bytes, as templates store pictures
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, "PNG");
    headFields << QStringLiteral("Chart");
    // Hex of the PNG bytes, as Latin-1 text.
    head << QString::fromLatin1(png.toHex());
    return {std::make_shared<TTableReportData>(fields, std::move(rows)),
            std::make_shared<TTableReportData>(headFields, std::vector<QVariantList>{head})};
}

TReportDataSets StatLedgerPrintData()
{
    RStatRequest request;
    request.Dimensions << TStatDimension::Department;
    request.Measures = DefaultMeasures();
    const TStatTable table(TStatistics::Compute(request));
    // the view is never shown: the chart is laid out at the printed size here
    TStatChartView view;
    // The first default measure, EqiCount, as a bar chart.
    view.Show(table.Result(), 0, TStatChartView::Bar);
    // The chart is resized to 1200 by 800 and its layout activated, so Image(size) renders a
    // laid-out chart even though the view never appears.
    const QSize size(1200, 800);
    view.chart()->resize(size);
    view.chart()->layout()->activate();
    return StatPrintData(table, view.chart()->title(), request.AsOf.toString(QStringLiteral("yyyy-MM-dd")), QString(), view.Image(size));
}
