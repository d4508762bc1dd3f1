#pragma once
#include <QString>
#include <QStringList>

// The names the user knows for what the log names by the tables' and columns' own names: a
// table under the name of its window, a column under its caption in that window (the captions
// the customer chose for the equipment's columns, a sub-ledger's own names). A name without a
// caption is shown as it is.
namespace AuditCaptions {
QString Table(const QString &table);
QString Field(const QString &table, const QString &field);
// The captions the log window offers to filter by table, and the tables a caption stands for
// (a text that is no caption stands for the table of that name).
QStringList Tables();
QStringList TablesNamed(const QString &caption);
} // namespace AuditCaptions
