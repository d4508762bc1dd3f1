#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class TDatabase;
class TSqlCriteria;

// One figure the statistics can show for a group of equipment. A measure either aggregates a
// column of the equipment itself, or the rows of another table that belong to the equipment
// (column EqiId), those dated within the chosen range, or the row each equipment has in a select
// made for the as-of date (Rows); a new measure is one more entry of StatMeasures().
struct TStatMeasure {
    QString Name;       // the result column
    QString Caption;
    QString Table;      // empty: over the equipment itself
    QString DateColumn; // of Table: only its rows in the date range count
    QString Aggregate;  // over the group's equipment, or over Table's rows of one equipment
    bool Value;         // a sum of money: absent for an operator who may not see values
    int Decimals;       // shown in the chart
    // The select giving at most one row per equipment (column EqiId) as of a date, its values
    // bound into the criteria; it is left-joined to the equipment as x, and Aggregate sums over
    // the group's equipment. Table names the source: measures of one source share a statement.
    std::function<QString(TSqlCriteria &c, const QDate &asOf)> Rows = {};
    // Whether the measure has anything to show as of a date; a measure without is left out.
    std::function<bool(TDatabase &db, const QDate &asOf)> Present = {};
};

// Every measure, in the order offered.
const QList<TStatMeasure> &StatMeasures();
// The measure of a name; throws when there is none.
const TStatMeasure &StatMeasure(const QString &name);
// The names the signed-in operator may see.
QStringList AvailableMeasures();
// Those of them counted when nothing else is chosen: the number and the value.
QStringList DefaultMeasures();
