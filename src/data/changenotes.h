#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <set>

// The rows one transaction changed, by table, written as the notes the other workstations
// receive when it commits: "table:id,id,..." or, for more rows than are worth naming,
// "table:*". Each note stays short enough for any engine's messages.
class TChangeNotes {
public:
    // One note read back: a table and its rows; no rows means rows not named (every row may
    // have changed).
    struct RNote {
        QString Table;
        QList<qint64> Ids;
    };

    // More rows of one table than this are announced as "every row".
    static constexpr int MostIds = 500;

    void Add(const QString &table, qint64 id);
    // Every row of the table may have changed (it was emptied): announced as "table:*".
    void AddTable(const QString &table);
    bool IsEmpty() const { return m_rows.empty() && m_tables.empty(); }
    void Clear()
    {
        m_rows.clear();
        m_tables.clear();
    }
    // The notes of every change added, which are then cleared.
    QStringList Take();
    // A note as Take writes it; a text that is none gives an empty table.
    static RNote Parse(const QString &note);

private:
    // the table names in lower case: engines differ in how they spell them
    std::map<QString, std::set<qint64>> m_rows;
    std::set<QString> m_tables;
};
