#pragma once
#include <QString>
#include <QStringList>

class TDataSet;
class TzwGridcx;

// A layout text that shows the named fields of a data set, in that order, each as wide as its
// values; names the set does not have are left out.
QString ShownColumnsLayout(const TDataSet &dataSet, const QStringList &fieldNames);
// Applies the stored layout of the grid's key, or Fallback when none is stored yet, so that a
// list nobody has laid out still shows its main columns.
void LoadLayoutOr(TzwGridcx *grid, const QString &fallback);
