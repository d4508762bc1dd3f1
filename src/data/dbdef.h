#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// What a column holds; each engine's dialect names the type (see TSqlDialect::ColumnDdl).
enum class TColumnKind {
    Integer,
    SmallInt,
    Text,     // bounded text, Size characters
    Memo,     // unbounded text
    Float,
    DateTime,
    Boolean,
    Blob,
    AutoId,   // a whole-number key the database assigns on insert
};

struct TDbColumn {
    QString Name;
    TColumnKind Kind = TColumnKind::Integer;
    int Size = 0;
    bool PrimaryKey = false;
    // written as the column's default (a number, or a Boolean for Boolean columns); null: none
    QVariant Default;
};

struct TDbIndex {
    QString Name;
    QString Table;
    QStringList Columns;
    // the columns together are the rows' key: no two rows hold the same values
    bool Unique = false;
};

struct TDbTable {
    QString Name;
    std::vector<TDbColumn> Columns;
};

// A column added to a table that exists already.
struct TDbAddedColumn {
    QString Table;
    TDbColumn Column;
};

// One row the shipped database starts with, or a step adds, written in the program's own
// dialect: column names bracketed where the program brackets them, values as text, integer or
// Boolean.
struct TStartingRow {
    QString Table;
    QStringList Columns;
    QVariantList Values;
};

// One step of the schema: what it adds. Steps only ever add, so the Windows program keeps
// working on a database of any later version.
struct TSchemaStep {
    int Version = 0;
    QString Description;
    std::vector<TDbTable> Tables;
    std::vector<TDbAddedColumn> Columns;
    std::vector<TDbIndex> Indexes;
    // rows of existing tables the step fills in (new option lists with their first entries)
    std::vector<TStartingRow> Rows;
};

// Every table of the ledger database, defined once: the tables of the first version, which
// the Windows program reads and writes, and the ordered steps that came after it.
class TDbDef {
public:
    // The first version: the tables the Windows program shipped, with their indexes.
    static const TSchemaStep &Base();
    // The steps after the first version, in order; step i has version i + 2.
    static const std::vector<TSchemaStep> &Upgrades();
    static int NewestVersion();
    // The names of every table of the newest version.
    static QStringList TableNames();
};
