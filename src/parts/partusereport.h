#pragma once
#include "data/database.h"
#include "reports/rep.h"

#include <QDate>

// "备件领用": the spare parts that went into equipment in a date range (领用) less those that came
// back from it (退回), by equipment and by department, with their quantity and amount (the
// movement's price, else the part's). Only equipment and parts the operator may see (code prefix,
// department condition); without the right to see values every amount is absent.
//   d0, by equipment: one row per equipment and part (EqiCode, EqiName, UseDeptId, UseDept the
//       department's full name, Code, PartName, PartNo, Unit, Quantity, Amount, and the
//       equipment's totals EqiQuantity and EqiAmount), by equipment code and part code; an
//       equipment and part whose issues and returns cancel out is left out;
//   d1, by department: one row per department in the order of the tree (DeptCode, Dept the name
//       indented by its level, Level, Quantity, Amount); a department holds everything below it,
//       a department with equipment of its own besides departments below it has a row "(本级)"
//       for that, and equipment without a department comes last as "(无部门)";
//   d2, one row: Range (the dates in words), Date1, Date2, and the totals Quantity and Amount.
// A null date leaves that end of the range open.
class TPartUseReport {
public:
    static TReportDataSets DataSets(const QDate &from, const QDate &to, TDatabase &db = Database());
};
