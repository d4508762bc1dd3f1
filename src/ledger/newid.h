#pragma once
#include "data/database.h"

#include <functional>

// The first column of the first row of a query; null when there is no row.
QVariant ScalarValue(TDatabase &db, const QString &sql, const TDBParameters &params = {});

struct TNewIdResult {
    int Id = 0;
    int RowsAffected = 0;
};

// New record numbers are the largest Id of the table plus one. The number is read and used
// by insertRows(id) in one transaction; when insertRows fails because another workstation
// has meanwhile stored a row with that number, the whole step is rolled back and tried again
// with the next number; so is a step the embedded engine refused because another connection
// was writing at the same moment. Any other failure is rolled back and passed on.
TNewIdResult InsertWithNewId(TDatabase &db, const QString &table, const std::function<int(int id)> &insertRows);
