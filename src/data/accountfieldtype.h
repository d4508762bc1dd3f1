#pragma once

// The type of a sub-ledger field. The number is stored in accountfields.FldType and is the
// position of the type in the field dialog's list; a database may hold a number outside the
// list, which every reader rejects.
enum class TAccountFieldType : int {
    Number = 0,
    Text = 1,
    Date = 2,
    Memo = 3,
    YesNo = 4,
};
