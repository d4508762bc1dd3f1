#include "equipmentimport.h"

#include "data/audittrail.h"

#include "admin/rights.h"
#include "coderight.h"
#include "data/batchstatement.h"
#include "data/errors.h"
#include "data/textlimits.h"
#include "department.h"
#include "eqicolumns.h"
#include "equipmentset.h"
#include "fieldcaptions.h"
#include "newid.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <charconv>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

bool isDepartment(const TEqiColumn &c)
{
    return qstrcmp(c.Name, "UseDeptId") == 0 || qstrcmp(c.Name, "UseDeptName") == 0 || qstrcmp(c.Name, "UseDeptPath") == 0;
}

QString captionOf(const TEqiColumn &c) { return FieldCaptions().Caption(QLatin1String(c.Name)); }

// Binds a column's value, already of the column's type; a text is never null.
void bindColumn(TBatchStatement &statement, int position, const TEqiColumn &c, const QVariant &value)
{
    if (c.Text)
        statement.BindText(position, value.toString());
    else
        statement.Bind(position, value);
}

// Throws when a text is longer than its column; a text of no more UTF-16 units than the
// column's size fits it.
void checkLength(const TEqiColumn &column, QStringView text)
{
    if (column.Size > 0 && text.size() > column.Size && TextLength(text.toString()) > column.Size)
        throw Exception(TextTooLongMessage(captionOf(column), column.Size));
}

// "\\总厂\机修车间", "总厂/机修车间" and "总厂 / 机修车间" are one full name.
QString normalPath(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts;
    for (const QString &p : path.split(separators, Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts.join(QLatin1Char('/'));
}

bool isCodeText(const QString &value)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d\\d)+$"));
    return digits.match(value).hasMatch();
}

// Spreadsheets count days from 1899-12-30 (the day numbers of 1900 before March are off by
// one, which no equipment is old enough to notice).
QDateTime fromDayNumber(double days)
{
    const qint64 whole = qint64(std::floor(days));
    const qint64 ms = qint64(std::llround((days - double(whole)) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(whole), QTime(0, 0)).addMSecs(ms);
}

bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// "2020-01-02" or "2020/01/02", the form nearly every file has, read without the patterns.
bool isPlainDate(QStringView text)
{
    if (text.size() != 10 || text.at(4) != text.at(7) || (text.at(4) != QLatin1Char('-') && text.at(4) != QLatin1Char('/')))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text.at(i).unicode()))
            return false;
    return true;
}

int digitsAt(QStringView text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i)
        value = value * 10 + (text.at(i).unicode() - '0');
    return value;
}

QDateTime parseDate(QStringView text)
{
    if (isPlainDate(text)) {
        const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString other = text.toString();
    QRegularExpressionMatch m = ymd.match(other);
    if (!m.hasMatch())
        m = compact.match(other);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

bool parseNumber(QStringView text, double &number)
{
    // a plain number ("-1234.5", "1e3") is read straight from its characters
    char plain[64];
    const qsizetype n = text.size();
    bool simple = n > 0 && n < qsizetype(sizeof plain);
    for (qsizetype i = 0; simple && i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        simple = isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '-' || (c == '+' && i > 0);
        plain[i] = char(c);
    }
    if (simple) {
        const auto [end, error] = std::from_chars(plain, plain + n, number);
        if (error == std::errc() && end == plain + n)
            return std::isfinite(number);
    }
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QString other = text.toString().remove(QLatin1Char(' '));
    if (grouped.match(other).hasMatch())
        other.remove(QLatin1Char(','));
    bool ok = false;
    number = other.toDouble(&ok);
    return ok && std::isfinite(number);
}

// A date written in many rows is made once: making a local time is the costly part. A plain
// date is known by its digits, which hash faster than its text; a date that fails is not kept
// (its reason names the column).
class TDates {
public:
    // Makes a plain date ahead, for threads that share what is made here: making a local time
    // takes a lock, on which threads making their own would wait for each other. A date that
    // fails is left to Value, which gives the reason.
    void Prepare(const TEqiColumn &column, const TImportRow &row, int index)
    {
        const QStringView text = row.Text(index);
        if (!isPlainDate(text))
            return;
        const int key = plainKey(text);
        if (m_plain.contains(key))
            return;
        try {
            m_plain.insert(key, TEquipmentImport::CellValue(column, row, index));
        } catch (const Exception &) {
            return;
        }
    }

    QVariant Value(const TEqiColumn &column, const TImportRow &row, int index)
    {
        if (row.IsNumber(index))
            return TEquipmentImport::CellValue(column, row, index);
        const QStringView text = row.Text(index);
        if (isPlainDate(text))
            return find(m_plain, plainKey(text), column, row, index);
        return find(m_other, text.toString(), column, row, index);
    }

private:
    static int plainKey(QStringView text) { return digitsAt(text, 0, 4) * 10000 + digitsAt(text, 5, 2) * 100 + digitsAt(text, 8, 2); }

    template <typename Key>
    static QVariant find(QHash<Key, QVariant> &dates, const Key &key, const TEqiColumn &column, const TImportRow &row, int index)
    {
        auto found = dates.constFind(key);
        if (found == dates.cend())
            found = dates.insert(key, TEquipmentImport::CellValue(column, row, index));
        return *found;
    }

    QHash<int, QVariant> m_plain;
    QHash<QString, QVariant> m_other;
};

} // namespace

QString TEquipmentImport::TRowCheck::Reasons() const
{
    QList<int> columns = Problems.keys();
    std::sort(columns.begin(), columns.end());
    QStringList texts;
    for (int c : columns)
        texts << Problems.value(c);
    return texts.join(QStringLiteral("; "));
}

TEquipmentImport::TEquipmentImport(TImportTable table, TSession &session)
    : m_table(std::move(table)), m_session(session), m_db(session.Db)
{
}

QList<const TEqiColumn *> TEquipmentImport::Targets()
{
    QList<const TEqiColumn *> out;
    for (const TEqiColumn &c : EqiColumns())
        if ((c.Param || c.IsLookup()) && qstrcmp(c.Name, "AddTime") != 0)
            out << &c;
    return out;
}

void TEquipmentImport::AutoMap(const QString &remembered)
{
    QHash<QString, QString> memory; // lower-case title -> column name ("" for ignored)
    for (const QString &line : remembered.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            memory.insert(line.left(tab).trimmed().toLower(), line.mid(tab + 1).trimmed());
    }
    const QList<const TEqiColumn *> targets = Targets();
    auto find = [&](const std::function<bool(const TEqiColumn &)> &match) -> QString {
        for (const TEqiColumn *c : targets)
            if (match(*c))
                return QLatin1String(c->Name);
        return QString();
    };
    m_mapping.clear();
    for (int i = 0; i < m_table.Titles.size(); ++i) {
        const QString title = m_table.Titles.at(i).trimmed();
        if (title.isEmpty())
            continue;
        QString field;
        const auto known = memory.constFind(title.toLower());
        if (known != memory.cend()) {
            if (known->isEmpty())
                continue;
            field = find([&](const TEqiColumn &c) { return known->compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0; });
        }
        if (field.isEmpty())
            field = find([&](const TEqiColumn &c) { return captionOf(c).compare(title, Qt::CaseInsensitive) == 0; });
        if (field.isEmpty())
            field = find([&](const TEqiColumn &c) { return title.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0; });
        // a column matched by an earlier title keeps that title
        if (!field.isEmpty() && !m_mapping.values().contains(field))
            m_mapping.insert(i, field);
    }
}

void TEquipmentImport::SetMapping(int column, const QString &field)
{
    for (auto it = m_mapping.begin(); it != m_mapping.end();)
        it = it.value() == field && !field.isEmpty() ? m_mapping.erase(it) : std::next(it);
    if (field.isEmpty())
        m_mapping.remove(column);
    else
        m_mapping.insert(column, field);
}

QString TEquipmentImport::MappingText() const
{
    QString text;
    for (int i = 0; i < m_table.Titles.size(); ++i)
        if (!m_table.Titles.at(i).isEmpty())
            text += m_table.Titles.at(i) + QLatin1Char('\t') + Mapping(i) + QStringLiteral("\r\n");
    return text;
}

QString TEquipmentImport::CellText(double number)
{
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

QString TEquipmentImport::CellText(const QVariant &cell)
{
    return cell.typeId() == QMetaType::Double ? CellText(cell.toDouble()) : cell.toString();
}

QVariant TEquipmentImport::CellValue(const TEqiColumn &column, const TImportRow &row, int index)
{
    // the cell is read where it lies: only a text to be stored becomes a string of its own
    const bool isNumber = row.IsNumber(index);
    const QString numberText = isNumber ? CellText(row.Number(index)) : QString();
    if (column.Text) {
        const QString value = isNumber ? numberText : row.Text(index).toString();
        checkLength(column, value);
        return value;
    }
    const QStringView text = isNumber ? QStringView(numberText) : row.Text(index).trimmed();
    if (text.isEmpty())
        return QVariant();
    switch (column.Kind) {
    case TFieldKind::DateTime: {
        const QDateTime date = isNumber ? fromDayNumber(row.Number(index)) : parseDate(text);
        if (!date.isValid() || date.date().year() < 1800 || date.date().year() > 9999)
            throw Exception(QStringLiteral("\"%1\"不是日期: %2").arg(captionOf(column), text));
        return date;
    }
    case TFieldKind::Integer: {
        double number = 0;
        if (!parseNumber(text, number) || number != std::floor(number) || std::fabs(number) > 2147483647.0)
            throw Exception(QStringLiteral("\"%1\"不是整数: %2").arg(captionOf(column), text));
        return int(number);
    }
    default: {
        double number = 0;
        if (isNumber)
            return row.Number(index);
        if (!parseNumber(text, number))
            throw Exception(QStringLiteral("\"%1\"不是数字: %2").arg(captionOf(column), text));
        return number;
    }
    }
}

QString TEquipmentImport::departmentOf(const QString &value, QString &newPath) const
{
    TDeptSet &depts = DeptList();
    if (!depts.PathOf(value).isEmpty())
        return value;
    const QString wanted = normalPath(value);
    QStringList byName;
    TDataSet &ds = depts.DataSet();
    for (int row = 0; row < ds.RecordCount(); ++row) {
        const QString code = ds.CellText(row, depts.CodeFld);
        if (normalPath(ds.CellText(row, depts.PathFld)) == wanted)
            return code;
        if (ds.CellText(row, depts.NameFld).trimmed() == wanted)
            byName << code;
    }
    if (byName.size() == 1)
        return byName.first();
    if (byName.size() > 1)
        throw Exception(QStringLiteral("部门名称\"%1\"不唯一, 请写部门全称 (如 总厂/机修车间) 或部门编码").arg(value));
    if (isCodeText(value))
        throw Exception(QStringLiteral("部门编码\"%1\"不存在").arg(value));
    if (!CreateDepartments || wanted.isEmpty())
        throw Exception(QStringLiteral("部门\"%1\"不存在").arg(value));
    newPath = wanted;
    return QString();
}

// A row's code, trimmed, with a 64-bit hash of it made while the row's cells are checked.
struct TEquipmentImport::TCodeKey {
    QString Code;
    size_t Hash = 0;
};

namespace {

// The codes met so far, by their hashes: a lookup compares numbers where a table of texts would
// read every text it passes on the way; the texts are compared only when the numbers meet, and
// codes whose numbers meet by chance go to a second table.
class TSeenCodes {
public:
    explicit TSeenCodes(qsizetype rows) { m_byHash.reserve(rows); }

    // The line of the code's first row, or 0 when the code is new, which is then remembered
    // with this line. The code stays where it is while the codes are seen.
    int FirstLine(const QString &code, size_t hash, int line)
    {
        const auto found = m_byHash.constFind(hash);
        if (found == m_byHash.cend()) {
            m_byHash.insert(hash, {&code, line});
            return 0;
        }
        if (*found->Code == code)
            return found->Line;
        const auto other = m_otherCodes.constFind(code);
        if (other != m_otherCodes.cend())
            return *other;
        m_otherCodes.insert(code, line);
        return 0;
    }

private:
    struct TFirst {
        const QString *Code;
        int Line;
    };
    QHash<size_t, TFirst> m_byHash;
    QHash<QString, int> m_otherCodes;
};

} // namespace

struct TEquipmentImport::TCheckRun {
    const TEqiColumn *NameColumn = nullptr;
    QHash<QString, int> Stored;   // the ledger's codes -> their Ids
    QSet<int> Hidden;             // equipment outside the operator's departments
    QString Prefix;               // the operator's code prefix
    int DeptColumn = -1;
    int KeptValues = 0;  // how many values a checked row keeps
    int CodeValue = -1;  // where a checked row keeps its code and its name
    int NameValue = -1;
    int CodeColumn = -1; // code problems belong to the code's cell, or to the row without codes
    int NameIndex = -1;
    // the departments are looked up by one checking thread at a time
    std::mutex DeptLock;
    // the file's plain dates, made before the threads start
    TDates Dates;
};

// What one thread checking cells keeps: the departments and dates it met.
struct TEquipmentImport::TCellRun {
    QHash<QString, TDeptLookup> Depts;
    TDates Dates;
};

void TEquipmentImport::Check()
{
    TCheckRun run;
    run.NameColumn = &requireNameColumn();
    if (CreateDepartments && !HasRight(Rights::Departments))
        CreateDepartments = false;
    readExisting(run);
    readSources(run);
    prepareDates(run);

    m_checked = QList<TRowCheck>(m_table.Rows.size());
    std::vector<TCodeKey> codes(static_cast<size_t>(m_table.Rows.size()));
    checkAllCells(run, codes);
    checkCodes(codes, run);
    rejectOutsideLimit(run.DeptColumn);
}

void TEquipmentImport::checkAllCells(TCheckRun &run, std::vector<TCodeKey> &codes)
{
    // The cells of one row depend on no other row: the rows are shared out among the
    // processors in runs of consecutive rows, the first run checked here.
    const qsizetype rows = m_table.Rows.size();
    const qsizetype parts = std::clamp<qsizetype>(std::min<qsizetype>(QThread::idealThreadCount(), rows / 1000), 1, 8);
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    TRowCheck *checked = m_checked.data();
    const TImportRow *table = m_table.Rows.constData();
    auto checkPart = [&](qsizetype part) {
        try {
            TCellRun cells{{}, run.Dates};
            for (qsizetype i = rows * part / parts; i < rows * (part + 1) / parts; ++i) {
                checkCells(table[i], checked[i], run, cells);
                codes[size_t(i)] = checkNameAndCode(checked[i], run);
            }
        } catch (...) {
            failures[size_t(part)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> others;
        for (qsizetype part = 1; part < parts; ++part)
            others.emplace_back(checkPart, part);
        checkPart(0);
    }
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

const TEqiColumn &TEquipmentImport::requireNameColumn() const
{
    const TEqiColumn *nameColumn = FindEqiColumn(QStringLiteral("EqiName"));
    if (!m_mapping.values().contains(QLatin1String(nameColumn->Name)))
        throw Exception(QStringLiteral("没有哪一列对应到\"%1\", 请在对应关系中选择.").arg(captionOf(*nameColumn)));
    return *nameColumn;
}

void TEquipmentImport::readExisting(TCheckRun &run) const
{
    {
        auto q = m_db.OpenQuery(QStringLiteral("select Id, Code from equipments"), {});
        while (q->next())
            run.Stored.insert(q->value(1).toString().trimmed(), q->value(0).toInt());
    }
    // equipment outside the operator's departments is not his to change
    if (Existing == TExisting::Update)
        run.Hidden = outsideLimit(run.Stored.values());
    run.Prefix = DataRights().CodePrefix;
}

void TEquipmentImport::readSources(TCheckRun &run)
{
    m_sources.clear();
    for (auto it = m_mapping.cbegin(); it != m_mapping.cend(); ++it) {
        const TEqiColumn *column = FindEqiColumn(it.value());
        const bool isDept = isDepartment(*column);
        const bool isCode = it.value() == QLatin1String("Code");
        const bool isName = column == run.NameColumn;
        if (isDept)
            run.DeptColumn = it.key();
        // the code and the name are kept trimmed, a department as its code
        const bool asInFile = column->Text && !isDept && !isCode && !isName;
        const int kept = asInFile ? -1 : run.KeptValues++;
        if (isCode) {
            run.CodeValue = kept;
            run.CodeColumn = it.key();
        }
        if (isName) {
            run.NameValue = kept;
            run.NameIndex = it.key();
        }
        m_sources.append({it.key(), column, isDept, asInFile, kept});
    }
}

void TEquipmentImport::prepareDates(TCheckRun &run) const
{
    for (const TSource &source : std::as_const(m_sources))
        if (source.Column->Kind == TFieldKind::DateTime && !source.Department)
            for (const TImportRow &row : m_table.Rows)
                run.Dates.Prepare(*source.Column, row, source.Index);
}

void TEquipmentImport::checkCells(const TImportRow &row, TRowCheck &check, TCheckRun &run, TCellRun &cells) const
{
    check.Values.resize(run.KeptValues);
    for (const auto &[index, column, isDept, asInFile, kept] : m_sources) {
        try {
            if (asInFile) {
                // only checked: the text is taken from the file when it is stored
                const QString number = row.IsNumber(index) ? CellText(row.Number(index)) : QString();
                checkLength(*column, row.IsNumber(index) ? QStringView(number) : row.Text(index));
                continue;
            }
            QVariant &value = check.Values[kept];
            if (isDept) {
                const QString text = row.IsNumber(index) ? CellText(row.Number(index)) : row.Text(index).trimmed().toString();
                if (!text.isEmpty()) {
                    const TDeptLookup &d = department(text, run, cells);
                    value = d.Code;
                    check.NewDeptPath = d.NewPath;
                }
            } else if (column->Kind == TFieldKind::DateTime) {
                value = cells.Dates.Value(*column, row, index);
            } else {
                value = CellValue(*column, row, index);
            }
        } catch (const Exception &e) {
            check.Problems.insert(index, e.message());
        }
    }
}

const TEquipmentImport::TDeptLookup &TEquipmentImport::department(const QString &text, TCheckRun &run, TCellRun &cells) const
{
    auto found = cells.Depts.find(text);
    if (found == cells.Depts.end()) {
        TDeptLookup d;
        try {
            const std::lock_guard lock(run.DeptLock);
            d.Code = departmentOf(text, d.NewPath);
        } catch (const Exception &e) {
            d.Problem = e.message();
        }
        found = cells.Depts.insert(text, d);
    }
    if (!found->Problem.isEmpty())
        throw Exception(found->Problem);
    return *found;
}

TEquipmentImport::TCodeKey TEquipmentImport::checkNameAndCode(TRowCheck &check, const TCheckRun &run) const
{
    const QString code = run.CodeValue < 0 ? QString() : check.Values.at(run.CodeValue).toString().trimmed();
    if (run.CodeValue >= 0)
        check.Values[run.CodeValue] = code;
    const QString name = check.Values.at(run.NameValue).toString().trimmed();
    check.Values[run.NameValue] = name;
    if (name.isEmpty() && !check.Problems.contains(run.NameIndex))
        check.Problems.insert(run.NameIndex, QStringLiteral("缺少\"%1\"").arg(captionOf(*run.NameColumn)));
    if (!check.Problems.contains(run.CodeColumn) && !code.startsWith(run.Prefix))
        check.Problems.insert(run.CodeColumn, QStringLiteral("设备编号必须以\"%1\"开头").arg(run.Prefix));
    return {code, code.isEmpty() ? 0 : qHash(code, 0)};
}

void TEquipmentImport::checkCodes(const std::vector<TCodeKey> &codes, const TCheckRun &run)
{
    TSeenCodes seen(m_table.Rows.size());
    const int codeColumn = run.CodeColumn;
    for (qsizetype i = 0; i < m_checked.size(); ++i) {
        const QString &code = codes[size_t(i)].Code;
        if (code.isEmpty())
            continue;
        // a code is remembered from its first row, good or not
        const int firstLine = seen.FirstLine(code, codes[size_t(i)].Hash, m_table.Rows.at(i).Line);
        TRowCheck &check = m_checked[i];
        if (check.Problems.contains(codeColumn))
            continue;
        if (firstLine > 0)
            check.Problems.insert(codeColumn, QStringLiteral("设备编号\"%1\"与第 %2 行重复").arg(code).arg(firstLine));
        else if (run.Stored.contains(code)) {
            if (run.Hidden.contains(run.Stored.value(code)))
                check.Problems.insert(codeColumn, QStringLiteral("设备编号\"%1\"的设备不在您的部门权限之内, 不能更新").arg(code));
            else if (Existing == TExisting::Update)
                check.ExistingId = run.Stored.value(code);
            else
                check.Problems.insert(codeColumn, QStringLiteral("设备编号\"%1\"已存在, 跳过").arg(code));
        }
    }
}

QVariant TEquipmentImport::value(int row, int slot) const
{
    const TSource &source = m_sources.at(slot);
    if (source.AsInFile)
        return CellText(m_table.Rows.at(row).Cell(source.Index));
    return m_checked.at(row).Values.at(source.Kept);
}

REquipment TEquipmentImport::Record(int row) const
{
    REquipment rec;
    for (int slot = 0; slot < m_sources.size(); ++slot) {
        const TSource &source = m_sources.at(slot);
        if (source.Department)
            rec.UseDeptId = value(row, slot).toString();
        else
            SetEqiValue(rec, *source.Column, value(row, slot));
    }
    return rec;
}

int TEquipmentImport::GoodCount() const
{
    return int(std::count_if(m_checked.cbegin(), m_checked.cend(), [](const TRowCheck &c) { return c.Good(); }));
}

QString TEquipmentImport::createDepartment(const QString &path, QHash<QString, QString> &created)
{
    QString parent;
    QString sofar;
    for (const QString &name : path.split(QLatin1Char('/'))) {
        sofar += (sofar.isEmpty() ? QString() : QStringLiteral("/")) + name;
        QString code = created.value(sofar);
        if (code.isEmpty()) {
            TDataSet &ds = DeptList().DataSet();
            for (int row = 0; row < ds.RecordCount() && code.isEmpty(); ++row)
                if (normalPath(ds.CellText(row, DeptList().PathFld)) == sofar)
                    code = ds.CellText(row, DeptList().CodeFld);
        }
        if (code.isEmpty())
            code = DeptList().AddChild(parent, name);
        created.insert(sofar, code);
        parent = code;
    }
    return parent;
}

TEquipmentImport::TResult TEquipmentImport::Write(const std::function<bool(int done, int total)> &progress)
{
    TResult result;
    result.Skipped = BadCount();
    QHash<QString, QString> created;
    const TAuditTrail::TActionScope importing(m_db, AuditAction::Imported);
    try {
        // New equipment takes the numbers after the largest Id, all in one transaction; when
        // another workstation took one of them meanwhile, everything is done again afresh.
        InsertWithNewId(m_db, QStringLiteral("equipments"), [&](int firstId) {
            if (!created.isEmpty())
                DeptList().Load();
            created.clear();
            result.Ids = storeRows(firstId, created, progress);
            // the rows were checked against the operator's department limit; should the
            // departments have changed since, nothing he could not see is stored either
            if (!outsideLimit(result.Ids).isEmpty())
                throw Exception(QStringLiteral("有设备不在您的部门权限之内, 请重新检查后再导入."));
            for (const int id : std::as_const(result.Ids))
                m_db.NoteChange(QStringLiteral("equipments"), id);
            return int(result.Ids.size());
        });
    } catch (...) {
        // the departments created on the way were rolled back with the rest
        if (!created.isEmpty())
            DeptList().Load();
        throw;
    }
    result.Imported = int(result.Ids.size());
    return result;
}

QList<int> TEquipmentImport::storeRows(int firstId, QHash<QString, QString> &created, const std::function<bool(int, int)> &progress)
{
    const int total = GoodCount();
    QList<int> ids;
    int nextId = firstId;
    const std::unique_ptr<TBatchStatement> insert = m_db.CreateBatch(TEquipmentCustomSet::InsertStatement());
    // Every column is bound once, empty, with the time of the import; for each row only
    // the columns the file gives are bound again.
    REquipment blank;
    blank.AddTime = m_db.ServerNow();
    int deptPosition = 0;
    for (const TEqiColumn &c : EqiColumns()) {
        if (!c.Param)
            continue;
        const int position = insert->Position(QLatin1String(c.Param));
        bindColumn(*insert, position, c, EqiValue(blank, c));
        if (qstrcmp(c.Name, "UseDeptId") == 0)
            deptPosition = position;
    }
    struct TTarget {
        int Slot;
        int Position;
    };
    std::vector<TTarget> given;
    int deptSlot = -1;
    for (int slot = 0; slot < m_sources.size(); ++slot) {
        const TSource &source = m_sources.at(slot);
        if (source.Department)
            deptSlot = slot;
        else
            given.push_back({slot, insert->Position(QLatin1String(source.Column->Param))});
    }
    const int idPosition = insert->Position(QStringLiteral("Id"));
    for (int row = 0; row < m_checked.size(); ++row) {
        const TRowCheck &check = m_checked.at(row);
        if (!check.Good())
            continue;
        if (progress && !progress(int(ids.size()), total))
            throw EAbort();
        const QString deptId = !check.NewDeptPath.isEmpty() ? createDepartment(check.NewDeptPath, created)
                               : deptSlot < 0               ? QString()
                                                            : check.Values.at(m_sources.at(deptSlot).Kept).toString();
        if (check.ExistingId > 0) {
            REquipment rec = Record(row);
            rec.UseDeptId = deptId;
            ids << update(check.ExistingId, rec);
            continue;
        }
        const TImportRow &cells = m_table.Rows.at(row);
        for (const TTarget &t : given) {
            const TSource &source = m_sources.at(t.Slot);
            if (source.AsInFile && !cells.IsNumber(source.Index))
                insert->BindText(t.Position, cells.Text(source.Index));
            else
                bindColumn(*insert, t.Position, *source.Column, value(row, t.Slot));
        }
        insert->BindText(deptPosition, deptId);
        insert->BindInteger(idPosition, nextId);
        insert->Exec();
        ids << nextId++;
    }
    if (progress && !progress(int(ids.size()), total))
        throw EAbort();
    TAuditTrail(m_db).AddedRange(QStringLiteral("equipments"), QStringLiteral("Code"), QStringLiteral("EqiName"), firstId, nextId);
    return ids;
}

QSet<int> TEquipmentImport::outsideLimit(const QList<int> &ids) const
{
    const QString &restriction = DataRights().DeptRestriction;
    if (restriction.isEmpty() || ids.isEmpty())
        return {};
    QSet<int> outside(ids.cbegin(), ids.cend());
    // the operator's condition, as his searches append it to theirs
    auto q = m_db.OpenQuery(QStringLiteral("select Id from equipments where Id is not null ") + restriction, {});
    while (q->next())
        outside.remove(q->value(0).toInt());
    return outside;
}

void TEquipmentImport::rejectOutsideLimit(int deptColumn)
{
    if (DataRights().DeptRestriction.isEmpty() || GoodCount() == 0)
        return;
    // The condition is the engine's SQL over the equipment's columns: the good rows are stored
    // as the import would store them, departments created included, looked at with it, and
    // taken back.
    QHash<QString, QString> created;
    QList<int> ids;
    QSet<int> outside;
    try {
        TTransaction t(m_db);
        ids = storeRows(ScalarValue(m_db, QStringLiteral("select max(Id) from equipments")).toInt() + 1, created, {});
        outside = outsideLimit(ids);
    } catch (...) {
        if (!created.isEmpty())
            DeptList().Load();
        throw;
    }
    if (!created.isEmpty())
        DeptList().Load();
    int stored = 0;
    for (int i = 0; i < m_checked.size(); ++i) {
        TRowCheck &check = m_checked[i];
        if (!check.Good() || !outside.contains(ids.at(stored++)))
            continue;
        const QString dept = deptColumn < 0 ? QString() : CellText(m_table.Rows.at(i).Cell(deptColumn)).trimmed();
        check.Problems.insert(deptColumn, dept.isEmpty() ? QStringLiteral("不在您的部门权限之内")
                                                         : QStringLiteral("部门\"%1\"不在您的部门权限之内").arg(dept));
    }
}

int TEquipmentImport::update(int id, const REquipment &rec)
{
    // the columns the file does not give keep their stored values
    REquipment stored;
    if (!TEquipmentCustomSet::FindRec(id, stored, m_db))
        throw Exception(QStringLiteral("设备编号\"%1\"的设备已被删除.").arg(rec.Code));
    for (const TSource &source : std::as_const(m_sources)) {
        if (source.Department)
            stored.UseDeptId = rec.UseDeptId;
        else
            SetEqiValue(stored, *source.Column, EqiValue(rec, *source.Column));
    }
    if (!TEquipmentCustomSet::StoreRec(stored, m_db))
        throw Exception(QStringLiteral("设备\"%1\"没有保存成功.").arg(rec.EqiName));
    return stored.Id;
}

void TEquipmentImport::WriteRejected(const QString &fileName) const
{
    QString text;
    QStringList titles = m_table.Titles;
    titles << QStringLiteral("错误原因");
    auto line = [&](const QStringList &values) {
        QStringList quoted;
        // the cells go back as the user's file had them, to be corrected and imported again
        for (const QString &v : values)
            quoted << CsvField(v, TCsvValue::Verbatim);
        text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    line(titles);
    for (int i = 0; i < m_checked.size(); ++i) {
        if (m_checked.at(i).Good())
            continue;
        QStringList values;
        for (int c = 0; c < m_table.Titles.size(); ++c)
            values << CellText(m_table.Rows.at(i).Cell(c));
        values << m_checked.at(i).Reasons();
        line(values);
    }
    QSaveFile file(fileName);
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("无法写入文件 %1:\r\n%2").arg(fileName, file.errorString()));
}
