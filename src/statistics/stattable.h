#pragma once
#include "statistics.h"

#include "data/clientdataset.h"

// The figures as a table, one row per row of the result: the group captions (departments
// indented by their depth, with full names) and one column per measure computed, so that the
// grid, its exports and the print window read it like any other list.
class TStatTable : public TZwClientDataSet {
public:
    explicit TStatTable(const TStatResult &result);
    const TStatResult &Result() const { return m_result; }
    // The grid's layout text: every column shown.
    QString Layout() const;

private:
    TStatResult m_result;
};

// Labels of a row of the result, as the table and the chart show them.
QString StatLabel1(const TStatResult &result, int node1);
QString StatLabel2(const TStatResult &result, int node2);
