#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class TDatabase;

// The templates that ship with the program: for the equipment list (group 1) "设备台账清单"
// and "设备标签", for one equipment (114) "设备卡片" and "设备档案", lists of moves (100) and
// repairs (101), the blank repair (115) and move (116) forms, the statistics (150) with their
// chart, a stock-take's count sheet, differences and summary (140 to 142), the depreciation's
// detail, summary and net values (120 to 122), and those of the modules' lists (the log, the
// due list, the spare parts).
class TDefaultReports {
public:
    // Stores the shipped templates of a group that holds no template at all; a group with
    // entries of its own is left as it is. Returns how many were stored.
    static int EnsureGroup(int groupId, TDatabase &db);
    static int EnsureAll(TDatabase &db);
    // The shipped templates go into a database once (EnsureAll), when it is created or the first
    // time the program meets one from before them; key value ShippedTemplates remembers it, so a
    // group the user emptied stays empty. A template that a later version ships changed reaches a
    // database once as well: in place of a copy the user left as shipped, beside a copy he
    // changed, or new where there is none. A database that can only be read is left alone.
    // Returns how many were stored.
    static int ShipOnce(TDatabase &db);
    // The same for the group of a module, remembered under its own key value: its templates also
    // reach a database whose templates were shipped before the module was.
    static int ShipGroupOnce(int groupId, int key, TDatabase &db);
    // The same for several groups of a module remembered under one key value.
    static int ShipGroupsOnce(const QList<int> &groupIds, int key, TDatabase &db);
    // The shipped template of a group by its title; empty when there is none.
    static QByteArray Shipped(int groupId, const QString &title);
};
