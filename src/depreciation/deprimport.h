#pragma once
#include "depreciationstore.h"
#include "deprterms.h"

#include <QHash>
#include <QList>
#include <QString>

class TDatabase;
struct TImportTable;

// Depreciation terms read from a spreadsheet or CSV file: one row per equipment, found by
// "设备编号", with any of the columns "折旧方法", "净残值率", "折旧月数", "工作总量", "期初累计折旧",
// "期初月份" and "处置月份". Assets depreciated before the ledger came in are brought in this way,
// their opening accumulation as of a month. A column the file lacks keeps what is stored; an
// empty cell clears the term (the category's default then applies).
class TDeprTermsImport {
public:
    explicit TDeprTermsImport(TDatabase &db);

    // Each row's terms after the file: the stored ones with the file's columns over them.
    // Nothing is stored; throws a message naming the lines that are wrong, if any is.
    QList<REqiDepr> Read(const TImportTable &table);
    // All of them in one transaction, each change logged; a cancel stores nothing.
    void Store(const QList<REqiDepr> &terms, const TDeprProgress &progress = {});

    // The titles a file must use, for the user's message.
    static QStringList Titles();

private:
    TDatabase &m_db;
};

// The month's work of units-of-production equipment from a file: "设备编号" and "本月工作量"
// (or "工作量"), code to work. Throws a message naming the lines that are wrong.
QHash<QString, double> ReadDeprWork(const TImportTable &table);
