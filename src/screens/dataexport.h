#pragma once
#include <QList>
#include <QString>

class TDataSet;
class TField;

// The export wizard's file formats, in the order it offers them.
enum class TDataExportFormat { Text, Excel, Html, Csv };

// Writes the chosen fields of every row of the data set, with a header line of display labels,
// in the system's code page with CR LF line ends. Delimited formats end every value with the
// separator; a CSV value holding a separator, quote or line break is quoted, and a tab or line
// break inside a tab-separated value becomes a space. HTML text is escaped. The cursor of the
// data set does not move. The file appears only when it is complete; a failure throws.
void WriteDataExport(const QString &fileName, const TDataSet &dataSet, const QList<const TField *> &fields,
                     TDataExportFormat format);

// A column written under a caption of its own (a grid's header) rather than the field's label.
struct TExportColumn {
    QString Caption;
    const TField *Field;
};
void WriteDataExportColumns(const QString &fileName, const TDataSet &dataSet, const QList<TExportColumn> &columns,
                            TDataExportFormat format);
