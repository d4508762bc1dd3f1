/*
 * Reads equipment depreciation terms and monthly work from an imported table, and stores the
 * terms. Columns are matched by their titles; each entry of termColumns pairs its titles with a
 * member of REqiDepr and a parser that fills in an error text. Read checks every line, collects
 * all the problems in TLineErrors, and throws them together before returning anything, so Store
 * only receives a list in which every line passed. ReadDeprWork does the same for a single work
 * column, keyed by equipment code.
 */
#include "deprimport.h"

#include "deprmonth.h"

#include "data/database.h"
#include "data/errors.h"
#include "ledger/equipmentlookup.h"
#include "ledger/importtable.h"

#include <QSqlQuery>
#include <optional>

namespace {

const QString CodeTitle = QStringLiteral("设备编号");

// More lines named in one message would not fit a box; the count says how many there are.
constexpr int ShownErrors = 20;

// Collects what is wrong with the lines of a file, to report all at once: one line fixed at a
// time would make the user import again and again.
class TLineErrors {
public:
    void Add(int line, const QString &what) { m_lines << QStringLiteral("第 %1 行: %2").arg(line).arg(what); }
    void ThrowIfAny() const
    {
        if (m_lines.isEmpty())
            return;
        // With 35 errors, the first 20 are shown, followed by a line giving the total of 35.
        QStringList shown = m_lines.mid(0, ShownErrors);
        if (m_lines.size() > ShownErrors)
            shown << QStringLiteral("…… 共 %1 处错误.").arg(m_lines.size());
        // Thrown before anything is returned, so no line of the file is stored.
        throw EInformation(QStringLiteral("文件中有错误, 没有导入任何数据:\n") + shown.join(QLatin1Char('\n')));
    }

private:
    QStringList m_lines;
};

int column(const TImportTable &table, const QStringList &titles)
{
    // Columns are scanned in file order, so the first column whose trimmed title matches any of
    // the given titles wins; the answer is -1 when none matches.
    for (int i = 0; i < table.Titles.size(); ++i)
        for (const QString &t : titles)
            if (table.Titles[i].trimmed() == t)
                return i;
    return -1;
}

QString cellText(const TImportRow &row, int col)
{
    // Number cells are printed with up to 15 significant digits, so a code cell holding 1001 reads
    // "1001" and can match the text codes of the lookup.
    return row.IsNumber(col) ? QString::number(row.Number(col), 'g', 15) : row.Text(col).toString().trimmed();
}

// A number of the file; nullopt when the cell holds something else.
std::optional<double> number(const TImportRow &row, int col)
{
    if (row.IsNumber(col))
        return row.Number(col);
    QString text = row.Text(col).toString().trimmed();
    // Thousands separators are dropped: "1,234.5" reads as 1234.5.
    text.remove(QLatin1Char(','));
    double value = 0;
    return TDeprTermsBook::ReadPlainNumber(text, value) ? std::optional<double>(value) : std::nullopt;
}

// One term column: its titles, and how a cell becomes the stored value (null for an empty
// cell); an error message when the cell is wrong.
struct TTermColumn {
    QStringList Titles;
    // A pointer to the member of REqiDepr that Read writes the parsed value into.
    QVariant REqiDepr::*Field;
    std::function<QVariant(const TImportRow &, int col, QString &error)> Value;
    // Stays -1 until Read finds the column; a column left at -1 is skipped for every line.
    int Col = -1;
};

QVariant monthValue(const TImportRow &row, int col, QString &error)
{
    const QString text = cellText(row, col);
    const int month = DeprMonth::Parse(text);
    // The error comes back alongside the value 0; Read stores the value anyway, but the error
    // stops the import.
    if (month == 0)
        error = QStringLiteral("\"%1\" 不是月份 (如 2024-12)").arg(text);
    return month;
}

QVariant nonNegative(const TImportRow &row, int col, QString &error, const QString &what)
{
    const std::optional<double> value = number(row, col);
    if (!value || *value < 0) {
        error = QStringLiteral("%1 \"%2\" 应是不小于 0 的数").arg(what, cellText(row, col));
        return {};
    }
    return *value;
}

std::vector<TTermColumn> termColumns()
{
    return {
        {{QStringLiteral("折旧方法")}, &REqiDepr::Method,
         [](const TImportRow &row, int col, QString &error) -> QVariant {
             const QString text = cellText(row, col);
             const QStringList names = DeprMethod::Names();
             // Accepts a method name found above position 0 in Names, or its number from 1 to the
             // last index. With five names, "3" gives 3, while "0" and "5" fail; the name at index
             // 0 fails as well.
             if (const int named = int(names.indexOf(text)); named > 0)
                 return named;
             bool ok = false;
             const int n = text.toInt(&ok);
             if (ok && n > 0 && n < names.size())
                 return n;
             error = QStringLiteral("折旧方法 \"%1\" 应是 %2 之一").arg(text, names.mid(1).join(QStringLiteral("、")));
             return {};
         }},
        {{QStringLiteral("净残值率"), QStringLiteral("净残值率(%)")}, &REqiDepr::ResidualRate,
         [](const TImportRow &row, int col, QString &error) -> QVariant {
             QString text = cellText(row, col);
             // A percent sign is dropped, so "5%" reads as 5; a number cell is taken directly.
             // Valid rates run from 0 up to, but not including, 100.
             text.remove(QLatin1Char('%'));
             double rate = 0;
             const bool ok = row.IsNumber(col) ? (rate = row.Number(col), true) : TDeprTermsBook::ReadPlainNumber(text, rate);
             if (!ok || rate < 0 || rate >= 100)
                 error = QStringLiteral("净残值率 \"%1\" 应是 0 到 100 之间的数").arg(cellText(row, col));
             return rate;
         }},
        {{QStringLiteral("折旧月数"), QStringLiteral("折旧年限(月)")}, &REqiDepr::LifeMonths,
         [](const TImportRow &row, int col, QString &error) -> QVariant {
             const std::optional<double> months = number(row, col);
             // The life must be a positive whole number: 60 passes, while 12.5 and 0 fail.
             if (!months || *months <= 0 || *months != double(int(*months)))
                 error = QStringLiteral("折旧月数 \"%1\" 应是正整数").arg(cellText(row, col));
             return months ? int(*months) : 0;
         }},
        {{QStringLiteral("工作总量")}, &REqiDepr::TotalWork,
         [](const TImportRow &row, int col, QString &error) { return nonNegative(row, col, error, QStringLiteral("工作总量")); }},
        {{QStringLiteral("期初累计折旧")}, &REqiDepr::OpeningAccum,
         [](const TImportRow &row, int col, QString &error) { return nonNegative(row, col, error, QStringLiteral("期初累计折旧")); }},
        {{QStringLiteral("期初月份")}, &REqiDepr::OpeningPeriod, monthValue},
        {{QStringLiteral("处置月份")}, &REqiDepr::DisposedPeriod, monthValue},
    };
}

} // namespace

TDeprTermsImport::TDeprTermsImport(TDatabase &db) : m_db(db) {}

QStringList TDeprTermsImport::Titles()
{
    // The titles a file should carry: the code first, then the first title of each term column.
    QStringList titles{CodeTitle};
    for (const TTermColumn &c : termColumns())
        titles << c.Titles.first();
    return titles;
}

QList<REqiDepr> TDeprTermsImport::Read(const TImportTable &table)
{
    const int code = column(table, {CodeTitle});
    std::vector<TTermColumn> columns = termColumns();
    bool anyTerm = false;
    for (TTermColumn &c : columns)
        anyTerm |= (c.Col = column(table, c.Titles)) >= 0;
    if (code < 0 || !anyTerm)
        throw EInformation(QStringLiteral("文件的第一行应是列名: \"设备编号\" 和下列之一或几个:\n") + Titles().mid(1).join(QStringLiteral(", ")));

    const QHash<QString, REquipmentOfCode> equipment = TEquipmentLookup(m_db).All();
    TDeprTermsBook book;
    book.Load(m_db);

    TLineErrors errors;
    // A value of 0 from lineOf means the Id has not been seen yet.
    QHash<int, int> lineOf; // equipment Id → the line that named it first
    QList<REqiDepr> result;
    for (const TImportRow &row : table.Rows) {
        // The checks run in order — empty code, unknown code, repeated equipment — and each skips
        // the rest of the line.
        const QString c = cellText(row, code);
        const auto found = equipment.constFind(c);
        if (c.isEmpty()) {
            errors.Add(row.Line, QStringLiteral("没有设备编号"));
            continue;
        }
        if (found == equipment.constEnd()) {
            errors.Add(row.Line, TEquipmentLookup::NotFound + QStringLiteral(": ") + c);
            continue;
        }
        if (const int first = lineOf.value(found->Id); first != 0) {
            errors.Add(row.Line, QStringLiteral("设备 \"%1\" 已在第 %2 行").arg(c).arg(first));
            continue;
        }
        lineOf.insert(found->Id, row.Line);
        REqiDepr terms;
        // The line starts from the stored own terms, so a term column the file lacks keeps its
        // stored value, while an empty cell in a present column clears that term to null.
        if (const REqiDepr *own = book.OwnTerms(found->Id))
            terms = *own;
        terms.EqiId = found->Id;
        for (const TTermColumn &col : columns) {
            if (col.Col < 0)
                continue;
            QString error;
            // A number cell never counts as empty; only blank text does.
            const bool empty = !row.IsNumber(col.Col) && row.Text(col.Col).trimmed().isEmpty();
            const QVariant value = empty ? QVariant() : col.Value(row, col.Col, error);
            if (!error.isEmpty())
                errors.Add(row.Line, error);
            // The value is assigned even when it is wrong; ThrowIfAny below keeps such terms from
            // ever being returned.
            terms.*(col.Field) = value;
        }
        // The opening accumulation may not exceed the equipment's original value from the lookup.
        if (!terms.OpeningAccum.isNull() && terms.OpeningAccum.toDouble() > found->OriginalValue)
            errors.Add(row.Line, QStringLiteral("期初累计折旧 %1 大于设备原值 %2").arg(terms.OpeningAccum.toDouble()).arg(found->OriginalValue));
        // The opening accumulation and the opening month must be given together or both left out.
        if (terms.OpeningAccum.isNull() != terms.OpeningPeriod.isNull())
            errors.Add(row.Line, QStringLiteral("期初累计折旧与期初月份应同时填写"));
        result << terms;
    }
    errors.ThrowIfAny();
    // A file with titles but no data rows is rejected as well.
    if (result.isEmpty())
        throw EInformation(QStringLiteral("文件中没有数据行."));
    return result;
}

void TDeprTermsImport::Store(const QList<REqiDepr> &terms, const TDeprProgress &progress)
{
    // One transaction spans all the rows; the store's per-call transactions join it, so a cancel
    // throws EAbort before Commit and leaves none of the rows committed.
    TTransaction t(m_db);
    TDepreciationStore store(m_db);
    qint64 done = 0;
    for (const REqiDepr &row : terms) {
        store.SaveEquipmentTerms(row);
        // Progress is reported after every row, with the count of terms as the total.
        if (progress && !progress(++done, terms.size()))
            throw EAbort();
    }
    t.Commit();
}

QHash<QString, double> ReadDeprWork(const TImportTable &table)
{
    const int code = column(table, {CodeTitle});
    // The work column may carry either title.
    const int work = column(table, {QStringLiteral("本月工作量"), QStringLiteral("工作量")});
    if (code < 0 || work < 0)
        throw EInformation(QStringLiteral("文件的第一行应是列名: \"设备编号\" 和 \"本月工作量\"."));
    TLineErrors errors;
    QHash<QString, double> result;
    for (const TImportRow &row : table.Rows) {
        const QString c = cellText(row, code);
        QString error;
        // The work is parsed before the code is checked, but a line with no code reports only the
        // missing code.
        const QVariant value = nonNegative(row, work, error, QStringLiteral("工作量"));
        // Codes are kept as text, not resolved to equipment, so a repeat is found by identical
        // code text.
        if (c.isEmpty())
            errors.Add(row.Line, QStringLiteral("没有设备编号"));
        else if (!error.isEmpty())
            errors.Add(row.Line, error);
        else if (result.contains(c))
            errors.Add(row.Line, QStringLiteral("设备 \"%1\" 重复").arg(c));
        else
            result.insert(c, value.toDouble());
    }
    errors.ThrowIfAny();
    return result;
}
