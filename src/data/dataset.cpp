/*
 * Keeps a query result or a locally built set in a row store and serves it to views through a
 * cursor with Browse, Edit and Insert states. Rows arrive from a reader on demand via fetchTo, and
 * in timed slices from timerEvent, so the first screen shows before the whole result is read. An
 * edit goes into a QVariant buffer, and Post encodes it back into the store. Sorting builds byte
 * keys for each row and reorders the store, and MergeRows folds freshly read rows into the cache.
 * Each row change goes through insertRow, replaceRow or removeRow so the column indexes stay in
 * step, and signals go out only while controls are enabled.
 */
#include "dataset.h"

#include "errors.h"
#include "sortkeys.h"

#include <QElapsedTimer>
#include <QTimerEvent>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// A set read in slices reads this many rows at once, more than any screen shows.
constexpr int FirstRows = 256;
// Rows read at a time, and the time a slice may take while the user could be typing or
// scrolling.
constexpr int ChunkRows = 1024;
// readMore checks the clock only before each chunk, so a slice can run past this budget by the
// time one chunk of up to ChunkRows rows takes to read.
constexpr int SliceMs = 10;
// The first slice waits until the window has been laid out and painted: every turn of the event
// loop before that would otherwise take a slice and put the first screen off.
constexpr int FirstSliceDelayMs = 50;
// Means "read everything". fetchTo and SetRecNo compare against it before adding to a row number,
// so the sum never overflows int.
constexpr int AllRows = std::numeric_limits<int>::max();

// One term of a sort text. numeric and collated choose how addRowKeys encodes the cell; when
// neither is set, the raw bytes are the key.
struct SortKey {
    const TField *field;
    int column;
    bool descending;
    bool numeric;
    bool collated;
};

// Parses the stored bytes directly and accepts the result only if the whole cell was consumed. For
// example, "12.5" gives 12.5, while "12abc" stops early and falls back to the field's own
// conversion.
double numberOf(const TField &field, QByteArrayView raw)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (ec == std::errc() && end == raw.data() + raw.size())
        return value;
    return field.convert(raw).toDouble();
}

} // namespace

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}
// endRead stops the slice timer and takes the set off its database's pending reads, so neither
// outlives the set.
TDataSet::~TDataSet() { endRead(); }

// ---- fields --------------------------------------------------------------------------------

TField *TDataSet::AddField(TFieldKind kind, const QString &name, const QString &label, bool visible, int size)
{
    // Store columns are counted by m_dataColumns and fixed when the store is reset, so the layout
    // may only change while the set is closed.
    if (Active())
        throw Exception(QStringLiteral("数据集打开时不能添加字段 %1.").arg(name));
    // A data field takes the next store column, while m_index counts every field, lookups
    // included. For example, data, lookup, data gives columns 0, -1, 1 and indexes 0, 1, 2.
    auto field = std::make_unique<TField>(this, kind, name, m_dataColumns++);
    field->m_label = label;
    field->m_visible = visible;
    if (size >= 0)
        field->m_size = size;
    field->m_index = int(m_fields.size());
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

TField *TDataSet::AddLookupField(TFieldKind kind, const QString &name, const QString &label, const QString &keyField,
                                 TField::LookupFn lookup, bool visible, int size)
{
    if (Active())
        throw Exception(QStringLiteral("数据集打开时不能添加字段 %1.").arg(name));
    // A lookup holds no cell (column -1); CellValue computes its value from the key fields each
    // time.
    auto field = std::make_unique<TField>(this, kind, name, -1);
    field->m_label = label;
    field->m_visible = visible;
    if (size >= 0)
        field->m_size = size;
    field->m_index = int(m_fields.size());
    field->SetLookup(keyField, std::move(lookup));
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

TField *TDataSet::FindField(const QString &name) const
{
    // The match ignores case, and with duplicate names the first field added wins.
    for (const auto &f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *f = FindField(name))
        return f;
    throw Exception(QStringLiteral("字段 '%1' 不存在.").arg(name));
}

// ---- opening -------------------------------------------------------------------------------

const std::vector<int> &TDataSet::BindColumns(const QStringList &resultNames, const std::vector<TFieldKind> &kinds)
{
    // Fields made from an earlier result, or none declared at all, are rebuilt from this result's
    // names and kinds; kinds needs an entry for each name. Declared fields are kept and must each
    // be found in the result.
    if (m_dynamicFields || m_fields.empty()) {
        m_fields.clear();
        m_dataColumns = 0;
        m_dynamicFields = true;
        for (int i = 0; i < resultNames.size(); ++i)
            AddField(kinds[size_t(i)], resultNames[i]);
    }
    // Maps each store column to its result column. For example, fields id, name and a result NAME,
    // ID give {1, 0}. A missing field throws before any row is kept.
    m_sourceColumn.assign(size_t(m_dataColumns), -1);
    for (const auto &f : m_fields) {
        if (f->Column() < 0)
            continue;
        int found = -1;
        for (int i = 0; i < resultNames.size(); ++i)
            if (resultNames[i].compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        if (found < 0)
            throw Exception(QStringLiteral("查询结果中没有字段 '%1'.").arg(f->FieldName()));
        m_sourceColumn[size_t(f->Column())] = found;
    }
    // Any rows held before are dropped. The returned reference stays valid until the next
    // BindColumns.
    m_indexes.clear();
    m_store.reset(m_dataColumns);
    return m_sourceColumn;
}

void TDataSet::OpenQuery(TDatabase &db, const QString &sql, const TDBParameters &params)
{
    // Close ends any earlier reader and leaves the state Inactive. readMore depends on that while
    // opening: a failure rethrows the engine's own error, and no rowsLoaded is emitted.
    Close();
    db.EnsureOpen();
    // Only with a reader does the set register as a pending read and read a first part: FirstRows
    // when reading in slices, otherwise all rows. The timer starts only if rows remain after that.
    m_reader = db.Dialect().OpenResult(db, sql, params, *this);
    if (m_reader) {
        m_readDb = &db;
        db.AddPendingRead(this);
        readMore(m_readInSlices ? FirstRows : AllRows, -1);
        if (m_reader)
            m_sliceTimer.start(FirstSliceDelayMs, this);
    }
    // The state becomes Browse after the first read, so those rows are announced by the reset
    // below and not by rowsLoaded.
    m_state = State::Browse;
    m_sort.clear();
    setCurrent(m_store.rows() ? 0 : -1);
    m_eof = m_store.rows() == 0;
    announceReset();
}

// An open, empty set with the declared fields and no reader; its rows come only from Insert and
// Append.
void TDataSet::CreateDataSet()
{
    Close();
    m_indexes.clear();
    m_store.reset(m_dataColumns);
    m_state = State::Browse;
    setCurrent(-1);
    announceReset();
}

void TDataSet::Close()
{
    // This runs before the state check, so even a closed set stops any reading. The early return
    // spares an already closed set a second reset announcement.
    endRead();
    if (m_state == State::Inactive)
        return;
    m_state = State::Inactive;
    m_indexes.clear();
    m_store.reset(m_dataColumns);
    m_sortKeys = TSortKeys();
    m_buffer.clear();
    m_current = -1;
    m_eof = true;
    announceReset();
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw Exception(QStringLiteral("数据集未打开,无法执行此操作."));
}

// ---- cursor --------------------------------------------------------------------------------

// ---- reading in slices -----------------------------------------------------------------------

void TDataSet::readMore(int wanted, int budgetMs)
{
    // Stops when wanted rows are stored, when the reader reports no more, or when the budget is
    // spent; a negative budget means no limit. Each chunk asks for min(wanted - rows, ChunkRows).
    QElapsedTimer clock;
    clock.start();
    const int first = m_store.rows();
    bool more = true;
    std::exception_ptr failure;
    try {
        while (more && m_store.rows() < wanted && (budgetMs < 0 || clock.elapsed() < budgetMs))
            more = m_reader->ReadMore(std::min(wanted - m_store.rows(), ChunkRows));
    } catch (...) {
        // the rows read stay; the error is the caller's to show
        failure = std::current_exception();
        more = false;
    }
    // An exhausted or failing reader is released at once, together with its timer and its
    // pending-read entry.
    if (!more)
        endRead();
    // Indexes are told of the rows appended from first, even when the chunk brought none.
    for (const auto &index : m_indexes)
        index->Appended(first);
    if (m_store.rows() > first && Active() && !ControlsDisabled())
        Q_EMIT rowsLoaded(first, m_store.rows() - 1);
    if (!failure)
        return;
    // A statement that fails before the set is open is the opener's error as it stands; part
    // way through an open set, the user learns that the list holds only the rows read.
    if (!Active())
        std::rethrow_exception(failure);
    // Only an EDatabaseError is turned into the notice with the row count; any other exception
    // leaves the rethrow unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const EDatabaseError &e) {
        throw EInformation(QStringLiteral("读取数据时出错, 列表中只有已读取的 %1 行:\r\n%2").arg(m_store.rows()).arg(e.engineText()));
    }
}

// The method is const, yet it reads through const_cast, since that only reveals rows of the same
// result. For example, 2048 rows stored and 2049 wanted reads up to max(2049, 3072) = 3072.
int TDataSet::fetchTo(int wanted) const
{
    // The rows still with the engine are part of the result already: reading them changes no
    // value anyone has seen. Ahead of a cursor stepping row by row, a chunk is read at once.
    if (m_reader && m_store.rows() < wanted) {
        const int ahead = m_store.rows() < AllRows - ChunkRows ? m_store.rows() + ChunkRows : AllRows;
        const_cast<TDataSet *>(this)->readMore(std::max(wanted, ahead), -1);
    }
    return m_store.rows();
}

void TDataSet::FetchAll() { fetchTo(AllRows); }

void TDataSet::endRead()
{
    // This is idempotent: std::exchange clears m_readDb before RemovePendingRead, so a second call
    // does nothing.
    m_sliceTimer.stop();
    m_reader.reset();
    if (m_readDb)
        std::exchange(m_readDb, nullptr)->RemovePendingRead(this);
}

void TDataSet::timerEvent(QTimerEvent *event)
{
    // Other timers of this object go to QObject.
    if (event->timerId() != m_sliceTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    try {
        // The first slice comes after FirstSliceDelayMs. On failure, readMore has already ended
        // the read, so the timer is not restarted.
        readMore(AllRows, SliceMs);
    } catch (...) {
        // nobody's command is running: the window the set belongs to shows the failure
        Q_EMIT readFailed(std::current_exception());
        return;
    }
    // then a slice at every turn of the event loop
    if (m_reader)
        m_sliceTimer.start(0, this);
}

int TDataSet::RecordCount() const
{
    CheckActive();
    // Reads every remaining row first, so on a large result this can block.
    return fetchTo(AllRows);
}

bool TDataSet::IsEmpty() const
{
    CheckActive();
    // Needs only one row, which reads at most one chunk.
    return fetchTo(1) == 0;
}

void TDataSet::setCurrent(int row)
{
    // Emits only when the row really changes.
    if (row == m_current)
        return;
    m_current = row;
    if (!ControlsDisabled())
        Q_EMIT currentChanged(row);
}

// A pending edit is posted before moving. Rows up to the target are read, and the target is
// clamped to the last row. For example, 5000 on a 3000-row result lands on 2999, and on an empty
// set the cursor stays put.
void TDataSet::SetRecNo(int row)
{
    CheckActive();
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    if (fetchTo(row < AllRows ? row + 1 : AllRows) == 0)
        return;
    setCurrent(std::clamp(row, 0, m_store.rows() - 1));
    m_eof = false;
}

void TDataSet::First()
{
    SetRecNo(0);
    // Unlike the other moves, First leaves eof true only for an empty set.
    m_eof = m_store.rows() == 0;
}

void TDataSet::Last()
{
    // Reads the whole result. On an empty set SetRecNo(-1) finds no rows and does nothing; eof
    // ends true either way.
    SetRecNo(RecordCount() - 1);
    m_eof = true;
}

void TDataSet::Next()
{
    CheckActive();
    // The next row exists only if at least m_current + 2 rows can be read. With none, the edit is
    // posted and eof is set without moving.
    if (m_current + 1 >= fetchTo(m_current + 2)) {
        if (m_state == State::Edit || m_state == State::Insert)
            Post();
        m_eof = true;
        return;
    }
    SetRecNo(m_current + 1);
}

void TDataSet::Prior()
{
    CheckActive();
    // At the first row only the pending edit is posted; no begin-of-set flag exists.
    if (m_current <= 0) {
        if (m_state == State::Edit || m_state == State::Insert)
            Post();
        return;
    }
    SetRecNo(m_current - 1);
}

// Reads all rows, then moves to the first match. A null value matches null cells. Text compares
// when the value is a string or either flag is set, so "ab" with partialKey matches "abc". Numeric
// fields compare as doubles; other kinds use QVariant equality or the string form.
bool TDataSet::Locate(const QString &fieldName, const QVariant &value, bool caseInsensitive, bool partialKey)
{
    CheckActive();
    FetchAll();
    const TField *field = FieldByName(fieldName);
    const bool textual = value.typeId() == QMetaType::QString || caseInsensitive || partialKey;
    const QString wanted = value.toString();
    for (int row = 0; row < m_store.rows(); ++row) {
        const QVariant v = CellValue(row, field);
        bool match;
        if (!value.isValid() || value.isNull())
            match = !v.isValid() || v.isNull();
        else if (!v.isValid() || v.isNull())
            match = false;
        else if (textual) {
            const QString s = v.toString();
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            match = partialKey ? s.startsWith(wanted, cs) : s.compare(wanted, cs) == 0;
        } else if (field->Kind() == TFieldKind::Integer || field->Kind() == TFieldKind::Float)
            match = v.toDouble() == value.toDouble();
        else
            match = v == value || v.toString() == wanted;
        if (match) {
            SetRecNo(row);
            return true;
        }
    }
    return false;
}

// ---- values --------------------------------------------------------------------------------

QVariant TDataSet::CellValue(int row, const TField *field) const
{
    // A single key name passes its value, while comma-separated names pass a QVariantList in the
    // order written.
    if (field->IsLookup()) {
        const QString &keys = field->KeyFieldName();
        if (!keys.contains(QLatin1Char(',')))
            return field->m_lookup(CellValue(row, FieldByName(keys)));
        QVariantList values;
        for (const QString &key : keys.split(QLatin1Char(',')))
            values << CellValue(row, FieldByName(key));
        return field->m_lookup(values);
    }
    // The row under edit reads from the buffer, so views show values not yet posted.
    if ((m_state == State::Edit || m_state == State::Insert) && row == m_current)
        return m_buffer[size_t(field->Column())];
    if (row >= m_store.rows())
        fetchTo(row + 1);
    const char *r = m_store.row(row);
    if (TRowStore::nullOf(r, field->Column()))
        return QVariant();
    return field->convert(m_store.cellOf(r, field->Column()));
}

// Mirrors CellValue, but converts only cells whose stored bytes differ from their display form.
QString TDataSet::CellText(int row, const TField *field) const
{
    const bool buffered = (m_state == State::Edit || m_state == State::Insert) && row == m_current;
    if (field->IsLookup() || buffered)
        return field->formatted(CellValue(row, field));
    if (row >= m_store.rows())
        fetchTo(row + 1);
    const char *r = m_store.row(row);
    if (TRowStore::nullOf(r, field->Column()))
        return QString();
    // Stored texts, whole numbers and dates are already in their display form; only the parts
    // that differ go through the conversion.
    const QByteArrayView raw = m_store.cellOf(r, field->Column());
    switch (field->Kind()) {
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo:
        return QString::fromUtf8(raw);
    case TFieldKind::DateTime: {
        const auto digits = [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                if (raw[i] < '0' || raw[i] > '9')
                    return false;
            return true;
        };
        // For example, a 10-character date shows as stored. A 19-character date with a midnight
        // time shows the date alone; any other time shows all 19 characters.
        const bool date = raw.size() >= 10 && digits(0, 4) && raw[4] == '-' && digits(5, 7) && raw[7] == '-' && digits(8, 10);
        if (date && raw.size() == 10)
            return QString::fromLatin1(raw);
        if (date && raw.size() == 19 && raw[10] == ' ')
            return QString::fromLatin1(raw.first(raw.sliced(11) == "00:00:00" ? 10 : 19));
        break;
    }
    case TFieldKind::Integer: {
        // a leading zero would show differently once converted
        bool plain = !raw.isEmpty() && !(raw.size() > 1 && raw[0] == '0');
        for (qsizetype i = 0; i < raw.size() && plain; ++i)
            plain = (raw[i] >= '0' && raw[i] <= '9') || (i == 0 && raw[i] == '-' && raw.size() > 1);
        if (plain)
            return QString::fromLatin1(raw);
        break;
    }
    default:
        break;
    }
    // All other kinds and forms are converted and then formatted by the field.
    return field->formatted(field->convert(raw));
}

QVariant TDataSet::CurrentValue(const TField *field) const
{
    if (!Active() || m_current < 0)
        return QVariant();
    return CellValue(m_current, field);
}

void TDataSet::SetCurrentValue(TField *field, const QVariant &value)
{
    // Lookups are read-only. A browsing set enters Edit, which appends a row when the set is
    // empty; an inactive set reaches the throw below.
    if (field->IsLookup())
        throw Exception(QStringLiteral("字段 '%1' 不能修改.").arg(field->FieldName()));
    if (m_state == State::Browse)
        Edit();
    if (m_state != State::Edit && m_state != State::Insert)
        throw Exception(QStringLiteral("数据集不在编辑或插入状态."));
    m_buffer[size_t(field->Column())] = value;
    if (!ControlsDisabled())
        Q_EMIT rowChanged(m_current);
}

// ---- editing the cache ---------------------------------------------------------------------

void TDataSet::loadBuffer(int row)
{
    // The buffer has one slot per store column. Row -1 leaves every slot null, which is the blank
    // row of Insert.
    m_buffer.assign(size_t(m_dataColumns), QVariant());
    if (row < 0)
        return;
    for (const auto &f : m_fields)
        if (f->Column() >= 0) {
            const char *r = m_store.row(row);
            if (!TRowStore::nullOf(r, f->Column()))
                m_buffer[size_t(f->Column())] = f->convert(m_store.cellOf(r, f->Column()));
        }
}

const char *TDataSet::encodeBuffer()
{
    // An invalid or null QVariant stores as null, and every other value is encoded by
    // TField::encode. The returned row data goes straight to insertRow or replaceRow.
    std::vector<std::pair<bool, QByteArray>> cells(static_cast<size_t>(m_dataColumns));
    for (int c = 0; c < m_dataColumns; ++c) {
        const QVariant &v = m_buffer[size_t(c)];
        const bool isNull = !v.isValid() || v.isNull();
        cells[size_t(c)] = {isNull, isNull ? QByteArray() : TField::encode(v)};
    }
    return m_store.storeRow(cells);
}

void TDataSet::Edit()
{
    CheckActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing an empty set adds a row instead.
    if (m_store.rows() == 0) {
        Append();
        return;
    }
    loadBuffer(m_current);
    m_state = State::Edit;
    Q_EMIT stateChanged();
}

void TDataSet::Insert()
{
    CheckActive();
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    // The blank row enters the store at once, at the current row or 0, so views show it.
    // m_insertedAt lets Cancel remove it again.
    const int at = m_current < 0 ? 0 : m_current;
    loadBuffer(-1);
    insertRow(at, encodeBuffer());
    m_insertedAt = at;
    m_state = State::Insert;
    m_current = at;
    m_eof = false;
    if (!ControlsDisabled()) {
        Q_EMIT rowInserted(at);
        Q_EMIT currentChanged(at);
    }
    Q_EMIT stateChanged();
}

void TDataSet::Append()
{
    CheckActive();
    // the new row comes after every row of the result
    FetchAll();
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    m_current = m_store.rows();
    Insert();
}

void TDataSet::Post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Only the cache is written, through replaceRow so the indexes follow.
    replaceRow(m_current, encodeBuffer());
    m_state = State::Browse;
    m_insertedAt = -1;
    m_buffer.clear();
    if (!ControlsDisabled())
        Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
}

void TDataSet::Cancel()
{
    // For example, inserting at 3 in 4 rows makes 5; Cancel leaves 4 with current 3. An empty set
    // ends at -1.
    if (m_state == State::Insert) {
        const int at = m_insertedAt;
        removeRow(at);
        m_state = State::Browse;
        m_buffer.clear();
        m_current = std::min(at, m_store.rows() - 1);
        if (!ControlsDisabled()) {
            Q_EMIT rowRemoved(at);
            Q_EMIT currentChanged(m_current);
        }
        Q_EMIT stateChanged();
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
        m_buffer.clear();
        if (!ControlsDisabled())
            Q_EMIT rowChanged(m_current);
        Q_EMIT stateChanged();
    }
}

// Deleting an unposted insert only cancels it. An edit is cancelled before the row goes.
void TDataSet::Delete()
{
    CheckActive();
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    if (m_state == State::Edit)
        Cancel();
    if (m_store.rows() == 0)
        return;
    const int at = m_current;
    removeRow(at);
    if (!ControlsDisabled())
        Q_EMIT rowRemoved(at);
    // the row after the last one read may still be with the engine
    m_current = std::min(at, fetchTo(at + 1) - 1);
    m_eof = m_store.rows() == 0;
    if (!ControlsDisabled())
        Q_EMIT currentChanged(m_current);
}

// ---- sorting -------------------------------------------------------------------------------

namespace {

// The keys of a sort text; throws for a field the set lacks or cannot sort by.
std::vector<SortKey> sortKeysOf(const TDataSet &set, const QString &sortText)
{
    // Each comma term is a name, with an optional final ASC or DESC; any other last word stays
    // part of the name, and brackets are removed. For example, "[Unit Price] desc, id" gives two
    // keys. Empty text gives no keys.
    std::vector<SortKey> keys;
    for (const QString &part : sortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        if (words.size() > 1) {
            const QString dir = words.takeLast();
            if (dir.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
                descending = true;
            else if (dir.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
                words << dir;
        }
        const QString name = words.join(QLatin1Char(' ')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const TField *f = set.FindField(name);
        if (!f)
            throw Exception(QStringLiteral("排序字段 '%1' 不存在.").arg(name));
        if (f->IsLookup())
            throw Exception(QStringLiteral("不能按字段 '%1' 排序.").arg(f->DisplayLabel()));
        const TFieldKind kind = f->Kind();
        // Boolean sorts as a number. Kinds neither numeric nor text, dates included, sort by their
        // bytes.
        keys.push_back({f, f->Column(), descending,
                        kind == TFieldKind::Integer || kind == TFieldKind::Float || kind == TFieldKind::Boolean,
                        kind == TFieldKind::String || kind == TFieldKind::WideString || kind == TFieldKind::Memo});
    }
    return keys;
}

// Numbers compare by value; texts in the user's language; dates by their bytes (they are
// stored so that this is their order); nulls come first.
void addRowKeys(TSortKeys &out, const TRowStore &store, const char *row, const std::vector<SortKey> &keys)
{
    for (const SortKey &key : keys) {
        if (TRowStore::nullOf(row, key.column))
            out.AddNull(key.descending);
        else if (key.numeric)
            out.AddNumber(numberOf(*key.field, store.cellOf(row, key.column)), key.descending);
        else if (key.collated)
            out.AddCollatedText(store.cellOf(row, key.column), TCollator::Program(), key.descending);
        else
            out.AddText(store.cellOf(row, key.column), key.descending);
    }
    out.EndRow();
}

// The sort key of one row.
QByteArray rowKey(const TRowStore &store, const char *row, const std::vector<SortKey> &keys)
{
    // Builds a one-row key set so placeAgain can compare single rows with keyLess.
    TSortKeys one;
    one.Clear(1);
    addRowKeys(one, store, row, keys);
    return one.LastKey().toByteArray();
}

// Keys compare by their unsigned bytes, a key before every longer key it begins.
bool keyLess(const QByteArray &a, const QByteArray &b)
{
    // For example, "ab" sorts before "abc", and byte 0x80 after 0x7f.
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    return c != 0 ? c < 0 : a.size() < b.size();
}

} // namespace

void TDataSet::SetSort(const QString &sortText)
{
    CheckActive();
    Post();
    FetchAll();
    // Keys are parsed before m_sort changes, so a bad text throws and leaves the previous sort in
    // place.
    const std::vector<SortKey> keys = sortKeysOf(*this, sortText);
    m_sort = sortText;
    if (keys.empty()) {
        announceReset();
        return;
    }
    const int n = m_store.rows();
    m_sortKeys.Clear(n);
    for (int i = 0; i < n; ++i) {
        // the rows lie far apart in a large cache: ask early for the head of a row ahead (its
        // cell offsets) and the first cells after it
        if (i + 16 < n) {
            const char *ahead = m_store.row(i + 16);
            for (int line = 0; line < 4; ++line)
                __builtin_prefetch(ahead + 64 * line);
        }
        addRowKeys(m_sortKeys, m_store, m_store.row(i), keys);
    }
    // order[i] is the old number of the row now at i, and the store and indexes take the same
    // vector. For example, order {2, 0, 1} moves current 0 to 1.
    const std::vector<uint32_t> &order = m_sortKeys.StableOrder();
    m_store.reorder(order);
    for (const auto &index : m_indexes)
        index->Reordered(order);
    int newCurrent = m_current;
    for (int i = 0; i < n; ++i)
        if (int(order[size_t(i)]) == m_current)
            newCurrent = i;
    m_current = newCurrent;
    announceReset();
}

// ---- following the database ------------------------------------------------------------------

namespace {
// A merge that adds or removes more rows than this is announced as one reset, and a sorted set
// with more changed rows than this is sorted again whole.
constexpr size_t RowByRow = 64;
} // namespace

// Copies only data fields, in order, so the clone's columns match this set's. MergeRows reads a
// fresh set by these column numbers. Only kind and name are copied.
std::unique_ptr<TDataSet> TDataSet::CloneFields() const
{
    // data fields take their columns in the order they are added, lookups none
    auto clone = std::make_unique<TDataSet>();
    for (const auto &f : m_fields)
        if (f->Column() >= 0)
            clone->AddField(f->Kind(), f->FieldName());
    return clone;
}

// At most one index per column, made on first use. The indexes are kept current by readMore,
// SetSort and the row methods below.
const TRowIndex &TDataSet::indexOf(int column)
{
    for (const auto &index : m_indexes)
        if (index->Column() == column)
            return *index;
    m_indexes.push_back(std::make_unique<TRowIndex>(m_store, column));
    return *m_indexes.back();
}

std::vector<int> TDataSet::RowsHolding(const TField *field, qint64 value)
{
    CheckActive();
    if (field->Column() < 0)
        throw Exception(QStringLiteral("字段 '%1' 不能用来查找行.").arg(field->FieldName()));
    FetchAll();
    // The value is looked up as its decimal text, so only cells stored in that form are found.
    return indexOf(field->Column()).Rows(QByteArray::number(value));
}

void TDataSet::insertRow(int at, const char *row)
{
    m_store.insertRow(at, row);
    for (const auto &index : m_indexes)
        index->Inserted(at);
}

void TDataSet::replaceRow(int at, const char *row)
{
    // Forget runs while the old cell is still in the store; Replaced and Removed run after the
    // change.
    for (const auto &index : m_indexes)
        index->Forget(at);
    m_store.replaceRow(at, row);
    for (const auto &index : m_indexes)
        index->Replaced(at);
}

void TDataSet::removeRow(int at)
{
    for (const auto &index : m_indexes)
        index->Forget(at);
    m_store.removeRow(at);
    for (const auto &index : m_indexes)
        index->Removed(at);
}

// fresh must share this set's column layout. Nothing merges while an edit or insert is open. Empty
// keys put every cached row in scope; otherwise the scope is the rows whose scope field holds one
// of the keys.
void TDataSet::MergeRows(const TDataSet &fresh, const QString &identityField, const QString &scopeField, const QList<qint64> &keys)
{
    if (m_state != State::Browse)
        return;
    FetchAll();
    const int idColumn = FieldByName(identityField)->Column();
    const TRowStore &rows = fresh.m_store;

    // the cached rows within scope, ascending
    std::vector<int> scope;
    if (keys.isEmpty()) {
        scope.resize(size_t(m_store.rows()));
        for (int row = 0; row < m_store.rows(); ++row)
            scope[size_t(row)] = row;
    } else {
        const TRowIndex &scoped = indexOf(FieldByName(scopeField)->Column());
        for (const qint64 key : keys)
            for (const int row : scoped.Rows(QByteArray::number(key)))
                scope.push_back(row);
        std::sort(scope.begin(), scope.end());
        scope.erase(std::unique(scope.begin(), scope.end()), scope.end());
    }
    // each fresh row with the cached rows of its identity, found anywhere in the cache: a row
    // may be cached outside the scope, when its scope field has just changed
    const TRowIndex &ids = indexOf(idColumn);
    std::vector<std::pair<int, int>> matched; // cached row, fresh row
    std::vector<int> added;                   // fresh rows the cache lacks
    for (int from = 0; from < rows.rows(); ++from) {
        // A fresh row with a null identity is always added. One matching several cached rows pairs
        // with each of them.
        const std::vector<int> cached = rows.isNull(from, idColumn) ? std::vector<int>() : ids.Rows(rows.cell(from, idColumn));
        if (cached.empty())
            added.push_back(from);
        for (const int row : cached)
            matched.emplace_back(row, from);
    }
    std::vector<int> kept;
    for (const auto &[row, from] : matched)
        kept.push_back(row);
    std::sort(kept.begin(), kept.end());
    std::vector<int> gone;
    // Only rows in scope can go. kept may hold duplicates, and set_difference still works because
    // both lists are sorted.
    std::set_difference(scope.begin(), scope.end(), kept.begin(), kept.end(), std::back_inserter(gone));

    const bool announce = !ControlsDisabled();
    const bool rowByRow = gone.size() + added.size() <= RowByRow;
    const int before = m_current;
    bool changed = !gone.empty();
    bool currentGone = false;
    if (rowByRow) {
        // Removing from the highest row keeps the lower numbers valid while the current row shifts
        // down.
        for (auto row = gone.rbegin(); row != gone.rend(); ++row) {
            removeRow(*row);
            if (*row < m_current)
                --m_current;
            else if (*row == m_current)
                currentGone = true;
            if (announce)
                Q_EMIT rowRemoved(*row);
        }
    } else {
        // in one pass; the indexes are made again by the next merge that needs them
        m_indexes.clear();
        m_store.removeRows(gone);
        currentGone = std::binary_search(gone.begin(), gone.end(), m_current);
        // Subtracts the gone rows below the current one. For example, gone {1, 3, 5} turns current
        // 4 into 2.
        m_current -= int(std::lower_bound(gone.begin(), gone.end(), m_current) - gone.begin());
    }

    // Compares raw bytes column by column, so unchanged rows are neither rewritten nor announced.
    auto same = [&](int row, int from) {
        for (int c = 0; c < m_dataColumns; ++c) {
            const bool isNull = m_store.isNull(row, c);
            if (isNull != rows.isNull(from, c) || (!isNull && m_store.cell(row, c) != rows.cell(from, c)))
                return false;
        }
        return true;
    };
    auto copy = [&](int from) {
        std::vector<std::pair<bool, QByteArray>> cells(static_cast<size_t>(m_dataColumns));
        for (int c = 0; c < m_dataColumns; ++c) {
            const bool isNull = rows.isNull(from, c);
            cells[size_t(c)] = {isNull, isNull ? QByteArray() : rows.cell(from, c).toByteArray()};
        }
        return m_store.storeRow(cells);
    };
    // rows whose values changed, and new rows: a sorted set places them again
    std::vector<int> moved;
    for (const auto &[cachedRow, from] : matched) {
        // numbered as before the removals
        const int row = cachedRow - int(std::lower_bound(gone.begin(), gone.end(), cachedRow) - gone.begin());
        if (same(row, from))
            continue;
        replaceRow(row, copy(from));
        changed = true;
        moved.push_back(row);
        if (announce)
            Q_EMIT rowChanged(row);
    }
    // New rows go at the end; in bulk mode the reset below announces them.
    for (const int from : added) {
        const int at = m_store.rows();
        insertRow(at, copy(from));
        changed = true;
        moved.push_back(at);
        if (announce && rowByRow)
            Q_EMIT rowInserted(at);
    }

    // Clamps the cursor into the remaining rows, or sets -1 when none are left.
    m_current = m_store.rows() == 0 ? -1 : std::clamp(m_current, 0, m_store.rows() - 1);
    m_eof = m_store.rows() == 0;
    // SetSort ends in its own reset, so the sorted case needs no separate announcement.
    if (!rowByRow && changed) {
        // many rows came or went: one reset, which shows the current row again
        if (!m_sort.isEmpty())
            SetSort(m_sort);
        else
            announceReset();
        return;
    }
    if (announce && (currentGone || m_current != before))
        Q_EMIT currentChanged(m_current);
    if (!m_sort.isEmpty() && !moved.empty()) {
        // More than RowByRow rows out of place are cheaper to sort whole than to place one by one.
        if (moved.size() > RowByRow)
            SetSort(m_sort);
        else
            placeAgain(std::move(moved));
    }
}

void TDataSet::placeAgain(std::vector<int> rows)
{
    const std::vector<SortKey> keys = sortKeysOf(*this, m_sort);
    if (keys.empty())
        return;
    std::sort(rows.begin(), rows.end());
    auto changed = [&](int row) { return std::binary_search(rows.begin(), rows.end(), row); };
    auto keyAt = [&](int row) { return rowKey(m_store, m_store.row(row), keys); };
    // A changed row between two unchanged rows that it sorts between stays. The others go out
    // and in again where their keys belong, after the rows of equal keys: what is left when they
    // are out is the unchanged rows, in order, and the rows that stayed, each in order with its
    // unchanged neighbours.
    std::vector<int> out;
    for (const int row : rows) {
        const QByteArray key = keyAt(row);
        // For example, with unchanged neighbours keyed 10 and 20, a changed row keyed 15 stays,
        // while one keyed 25 goes out.
        const bool afterPrior = row == 0 || (!changed(row - 1) && !keyLess(key, keyAt(row - 1)));
        const bool beforeNext = row + 1 == m_store.rows() || (!changed(row + 1) && !keyLess(keyAt(row + 1), key));
        if (!afterPrior || !beforeNext)
            out.push_back(row);
    }
    if (out.empty())
        return;
    const bool announce = !ControlsDisabled();
    const int before = m_current;
    const char *current = m_current >= 0 ? m_store.row(m_current) : nullptr;
    bool currentOut = false;
    std::vector<std::pair<const char *, QByteArray>> taken;
    // Removing from the highest row keeps the numbers of the rows still to take valid. Each row's
    // data and key are kept for putting it back.
    for (auto row = out.rbegin(); row != out.rend(); ++row) {
        taken.emplace_back(m_store.row(*row), keyAt(*row));
        currentOut = currentOut || *row == m_current;
        removeRow(*row);
        if (*row < m_current)
            --m_current;
        if (announce)
            Q_EMIT rowRemoved(*row);
    }
    // Rows go back in their former ascending order. The search finds the first key greater, so
    // equal keys stay ahead. For example, inserting b into a, b, b, c gives position 3.
    for (auto back = taken.rbegin(); back != taken.rend(); ++back) {
        const auto &[row, key] = *back;
        // the first row whose key comes after this one
        int low = 0, high = m_store.rows();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (keyLess(key, keyAt(mid)))
                high = mid;
            else
                low = mid + 1;
        }
        insertRow(low, row);
        // the current row, out, is placed by its own turn
        if (row == current)
            m_current = low;
        else if (low <= m_current)
            ++m_current;
        if (announce)
            Q_EMIT rowInserted(low);
    }
    if (announce && (currentOut || m_current != before))
        Q_EMIT currentChanged(m_current);
}

void TDataSet::EnableControls()
{
    // Disabling nests. Only the last enable announces, and extra calls at zero are ignored.
    if (m_disabled > 0 && --m_disabled == 0)
        announceReset();
}

void TDataSet::announceReset()
{
    if (ControlsDisabled())
        return;
    // Views reload first, then learn the current row.
    Q_EMIT reset();
    Q_EMIT currentChanged(m_current);
}
