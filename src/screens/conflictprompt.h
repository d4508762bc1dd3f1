#pragma once
#include "ledger/rowcheck.h"

// What the user wants done with a record that another workstation changed or deleted since it
// was read here.
enum class TConflictAnswer {
    Reload,    // show the stored record, letting the edits go
    Overwrite, // save (or delete) all the same
    Edit,      // neither: back to the form as it is
};

// Before a save: which fields changed to what, with "重新读取", "覆盖保存" and "返回编辑"; a
// deleted record is only told, and the form stays as it is.
TConflictAnswer AskSaveConflict(const RRowConflict &conflict);
// Before a delete: "重新读取", "仍然删除" and "取消"; a record already deleted is told and
// reloaded (it leaves the list).
TConflictAnswer AskDeleteConflict(const RRowConflict &conflict);
