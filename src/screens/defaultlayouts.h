#pragma once
#include <QString>
#include <QStringList>

class TDataSet;

// A layout text that shows the named fields of a data set, in that order, each as wide as its
// values; names the set does not have are left out.
QString ShownColumnsLayout(const TDataSet &dataSet, const QStringList &fieldNames);
