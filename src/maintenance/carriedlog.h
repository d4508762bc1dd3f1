#pragma once
#include <QVariant>
#include <vector>

class TDatabase;

// The rows of the log written after a backup was made: read before the backup replaces the
// database and written into the restored one, so that a restore never loses the record of
// what was done since the backup.
class TCarriedLog {
public:
    // The rows of db's log with Ids above lastId, oldest first; none when db keeps no log.
    static TCarriedLog After(TDatabase &db, qint64 lastId);
    int Count() const { return int(m_rows.size()); }
    // Writes the rows into db's log in their order, under Ids db gives them, inside the
    // caller's transaction.
    void WriteTo(TDatabase &db) const;

private:
    std::vector<QVariantList> m_rows;
};
