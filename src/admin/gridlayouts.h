#pragma once
#include <QString>
#include <optional>

// Table syscols: the column layout text (F06) of each list under the list's layout key (F02).
class TGridLayouts {
public:
    // The stored text of key Id; none when the key has no row.
    static std::optional<QString> Load(int id);
    // Updates the row of a key that has exactly one row and otherwise inserts one; true when
    // exactly one row was written.
    static bool Save(int id, const QString &text);
};
