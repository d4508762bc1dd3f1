#pragma once
#include "data/clientdataset.h"
#include "data/database.h"

#include <QHash>

// The department tree, stored flat: a department code has two digits per level ("01" at the
// top, "0103" its child of group 03), the first child of a parent gets group "00", and a
// department with everything below it matches its code followed by "%". In code order every
// department comes right after its parent or its previous sibling's last descendant.
class TDeptSet : public TZwClientDataSet {
public:
    explicit TDeptSet(TDatabase &db = Database());

    // Rereads the table into the list with each row's parent position and full name; leaves
    // the list on its first row.
    void Load();
    // The full name of a code; path stays unchanged when the code is not in the list.
    void GetPath(const QString &code, QString &path) const;
    // Name and full name of a code in the list; empty when it is not there.
    QString NameOf(const QString &code) const;
    QString PathOf(const QString &code) const;
    // Inserts a department under fatherCode (empty for the top level); returns its code.
    QString AddChild(const QString &fatherCode, const QString &name);
    void Rename(const QString &code, const QString &name);
    // Deletes a department and every department below it.
    void DeleteBranch(const QString &code);

    // Number of levels of a code; throws when it is not made of whole two-digit groups.
    static int Levels(const QString &code);

    TField *CodeFld;
    TField *NameFld;
    TField *NoteFld;
    TField *FatherIndexFld;
    TField *PathFld;

private:
    struct Entry {
        QString Name;
        QString Path;
    };
    TDatabase &m_db;
    QHash<QString, Entry> m_byCode;
};

// The process-wide department list.
TDeptSet &DeptList();

// The department column of equipment, move, repair, sub-ledger and criteria sets: the code
// field "UseDeptId" with the department's name and full name looked up in DeptList().
class TDeptFld {
public:
    TDeptFld() = default;
    explicit TDeptFld(TDataSet &dataSet);

    TField *operator->() const { return Field; }
    TField *Field = nullptr;   // UseDeptId
    TField *NameFld = nullptr; // UseDeptName
    TField *PathFld = nullptr; // UseDeptPath
};
