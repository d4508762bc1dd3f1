#pragma once
#include <QString>
#include <QStringList>

// The rows a query returns on the process-wide connection, each as the display texts of its
// columns joined by "|".
QStringList QueryRows(const QString &sql);
