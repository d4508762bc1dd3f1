#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// What one scan turned out to be. The numbers are stored with every scan.
enum class TScanResult : int {
    None = 0,      // an expected equipment not scanned yet (未盘)
    Found = 1,     // expected, found where the ledger has it (已盘)
    Moved = 2,     // expected, found in another department or place (位置不符)
    Unknown = 3,   // not in the ledger or not in the scope (盘盈)
    Duplicate = 4, // scanned before (重复)
};

QString ScanResultCaption(TScanResult result);

// Which codes of an equipment a scan may carry besides the equipment code. They are kept with
// the stock-take, so that every workstation and the closing count alike.
struct TMatchOptions {
    bool FactoryCode = false; // the serial number
    bool MainCode = false;    // the main unit's code
};

// A stock-take: what is counted (the finder's criteria that chose its equipment), by whom, when.
struct RStockTake {
    int Id = 0;
    QString Title;
    QString ScopeDeptId;
    QString ScopePlace;
    QString ScopeStatus;
    QString ScopeClass[6];
    QString Responsible;
    QVariant StartDate;
    QVariant EndDate;
    bool Closed = false;
    QVariant ClosedTime;
    QString Remark;
    TMatchOptions Options;
    // how often scans were taken back
    int Revision = 0;
};

// An equipment as it was when the stock-take was opened.
struct RStockTakeExpected {
    int EqiId = 0;
    QString Code;
    QString EqiName;
    QString UseDeptId;
    QString FixPlace;
    QString Status;
    QString FactoryCode;
    QString MainCode;
    // the key of its stocktakeitem row: the scans are stored after the whole snapshot
    qint64 ItemId = 0;
};

// One scan as read: the text exactly as it came, where and when it was scanned, and by which
// workstation. Id is the row's key once stored; the stored order is the order of the scans.
struct RStockTakeScan {
    qint64 Id = 0;
    QString Text;
    QDateTime Time;
    QString DeptId;
    QString Place;
    QString Station;
    TScanResult Result = TScanResult::None;
    int EqiId = 0;
    // the terminal's file it came from, numbered within the stock-take; 0: scanned one by one
    int FileNo = 0;
};

// An equipment found in another department or place: where it is to be (an empty text: as the
// ledger has it).
struct RFoundElsewhere {
    int EqiId = 0;
    QString DeptId;
    QString Place;
};
