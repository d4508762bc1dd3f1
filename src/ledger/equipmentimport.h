#pragma once
#include "equipmentrec.h"
#include "importtable.h"
#include "session.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <vector>

struct TEqiColumn;

// Equipment read from a table of rows: each file column is matched to an equipment column,
// every row is checked, and all good rows are stored in one transaction.
class TEquipmentImport {
public:
    // What happens to a row whose equipment code is already in the ledger.
    enum class TExisting { Skip, Update };

    // One checked row: the values it gives, and what is wrong with it (one text per cell in
    // Problems, keyed by the file column; -1 for the row as a whole). Only the mapped columns
    // are kept, converted (see Record); a text stored as the file has it is neither copied nor
    // kept but read from the table when it is stored: a file of many rows is never held as
    // whole equipment records, nor its texts twice.
    struct TRowCheck {
        QVariantList Values; // the department's code for a department column
        int ExistingId = 0;  // the equipment of the same code, when it is to be updated
        QString NewDeptPath; // a department to create, as "总厂/机修车间"
        QHash<int, QString> Problems;
        bool Good() const { return Problems.isEmpty(); }
        QString Reasons() const;
    };

    struct TResult {
        int Imported = 0; // inserted and updated
        int Skipped = 0;
        QList<int> Ids;   // the stored equipment, in file order
    };

    explicit TEquipmentImport(TImportTable table, TSession &session = Session());

    const TImportTable &Table() const { return m_table; }

    // The columns a file column can be matched to, in list order. The department's code, name
    // and full name all give the department.
    static QList<const TEqiColumn *> Targets();

    // Matches every title: first as the remembered mapping has it, then by the caption the
    // user sees (the customised ones included), then by the column name.
    void AutoMap(const QString &remembered = QString());
    // The equipment column of a file column; empty for an ignored one.
    QString Mapping(int column) const { return m_mapping.value(column); }
    // A column can be matched once: it is taken from any other file column.
    void SetMapping(int column, const QString &field);
    // One line "title TAB column" per file column, CR LF ended; what AutoMap remembers.
    QString MappingText() const;

    TExisting Existing = TExisting::Skip;
    // Unknown departments are created in the tree (only with the right to set departments).
    bool CreateDepartments = false;

    // Checks every row against the mapping, the ledger and the operator's data rights (his code
    // prefix, and his department limit: a row he could not see once stored is rejected, and so
    // is a department created for it); throws when no column gives the equipment's name.
    void Check();
    const QList<TRowCheck> &Checked() const { return m_checked; }
    // The equipment a checked row gives: the mapped columns set, the others empty.
    REquipment Record(int row) const;
    int GoodCount() const;
    int BadCount() const { return int(m_checked.size()) - GoodCount(); }

    // Stores every good row (Check first) in one transaction, creating the departments it
    // needs. progress(done, total) returning false cancels: everything is rolled back and
    // EAbort thrown. On any failure nothing is stored.
    TResult Write(const std::function<bool(int done, int total)> &progress = {});

    // The rows that were not good, with their titles and one more column of reasons, as a
    // UTF-8 CSV file that can be corrected and imported again.
    void WriteRejected(const QString &fileName) const;

    // Converts a row's cell for a column; an empty text or empty cell is no value. Throws the
    // reason when the cell cannot be stored there.
    static QVariant CellValue(const TEqiColumn &column, const TImportRow &row, int index);
    // A cell as the user sees it: a whole number without decimals.
    static QString CellText(const QVariant &cell);
    static QString CellText(double number);

private:
    // A mapped file column and the equipment column it gives.
    struct TSource {
        int Index;
        const TEqiColumn *Column;
        bool Department;
        bool AsInFile; // a text stored as the file has it, not kept in the checked row
        int Kept;      // where a checked row keeps the value, -1 for a text stored as in the file
    };

    // What one Check holds while it goes through the rows (the ledger's codes, the operator's
    // limits, where the code and name are), what each thread checking cells keeps (the
    // departments and dates it met), and the codes seen; defined with the steps that use them.
    struct TCheckRun;
    struct TCellRun;
    struct TCodeKey;
    // A department as a cell names it: its code, a path to create, or why neither.
    struct TDeptLookup {
        QString Code, NewPath, Problem;
    };

    // The value a checked row gives for a source.
    QVariant value(int row, int slot) const;

    // Check's steps, each over the state of one run.
    // No row can be stored without a name, so an import without its column is refused at once.
    const TEqiColumn &requireNameColumn() const;
    // Codes are checked against the ledger's, read once rather than asked per row.
    void readExisting(TCheckRun &run) const;
    // The mapping becomes a list of sources, so the rows are read by slot, not by lookup.
    void readSources(TCheckRun &run);
    // The file's plain dates are made once, before the rows are shared out.
    void prepareDates(TCheckRun &run) const;
    // Converts every row's mapped cells and checks its name and code, the rows shared out among
    // the processors; gives each row's code.
    void checkAllCells(TCheckRun &run, std::vector<TCodeKey> &codes);
    // Converts a row's mapped cells, noting each cell's problem, so one bad cell hides no other.
    void checkCells(const TImportRow &row, TRowCheck &check, TCheckRun &run, TCellRun &cells) const;
    // A department named in many rows is looked up once by each thread.
    const TDeptLookup &department(const QString &text, TCheckRun &run, TCellRun &cells) const;
    // The code and name are kept trimmed; a missing name and a code outside the operator's
    // prefix are the row's problems. Gives the row's code.
    TCodeKey checkNameAndCode(TRowCheck &check, const TCheckRun &run) const;
    // A repeated code and one already in the ledger are the problems of the rows, gone through
    // in their order: a repeated code is the problem of its later rows.
    void checkCodes(const std::vector<TCodeKey> &codes, const TCheckRun &run);

    QString departmentOf(const QString &value, QString &newPath) const;
    QString createDepartment(const QString &path, QHash<QString, QString> &created);
    // Stores the file's columns over an equipment's stored ones; returns its Id.
    int update(int id, const REquipment &rec);
    // Stores every good row, new ones under numbers from firstId on, in the caller's
    // transaction; returns their Ids in file order.
    QList<int> storeRows(int firstId, QHash<QString, QString> &created, const std::function<bool(int, int)> &progress);
    // The Ids among these that the operator's department limit leaves out.
    QSet<int> outsideLimit(const QList<int> &ids) const;
    // Rejects the good rows the operator could not see once stored.
    void rejectOutsideLimit(int deptColumn);

    // the session's departments, data rights and operator rights, under the names the rest of
    // the program reads them by
    TDeptSet &DeptList() const { return m_session.DeptList; }
    const TDataRights &DataRights() const { return m_session.DataRights; }
    bool HasRight(int right) const { return m_session.Operator.HasRight(right); }

    TImportTable m_table;
    TSession &m_session;
    TDatabase &m_db;
    QHash<int, QString> m_mapping;
    QList<TSource> m_sources; // as Check found the mapping
    QList<TRowCheck> m_checked;
};
