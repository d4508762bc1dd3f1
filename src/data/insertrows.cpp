#include "insertrows.h"

#include "batchstatement.h"
#include "database.h"

#include <algorithm>
#include <vector>

namespace {

// The embedded engine takes at most 999 parameters a statement where it was built so; past
// some dozens of rows a longer statement gains nothing but the time to prepare it
constexpr int MostParameters = 999;
constexpr int MostRows = 32;

} // namespace

struct TInsertRows::TStatement {
    std::unique_ptr<TBatchStatement> Batch;
    // per row, the position of each column's parameter
    std::vector<int> Positions;
};

TInsertRows::TInsertRows(TDatabase &db, const QString &table, const QStringList &columns) : m_db(db), m_table(table), m_columns(columns) {}

TInsertRows::~TInsertRows() = default;

TInsertRows::TStatement &TInsertRows::statement(int rows)
{
    std::unique_ptr<TStatement> &s = rows == 1 ? m_one : m_many;
    if (s)
        return *s;
    QStringList values;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (const QString &c : std::as_const(m_columns))
            row << QStringLiteral(":%1_%2").arg(c).arg(r);
        values << QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    s = std::make_unique<TStatement>();
    s->Batch = m_db.CreateBatch(QStringLiteral("insert into %1(%2) values ").arg(m_table, m_columns.join(QLatin1Char(','))) + values.join(QLatin1Char(',')));
    // every engine numbers the parameters in the order they occur; looking each one up by its
    // name would take longer than the rows
    const int first = s->Batch->Position(QStringLiteral("%1_0").arg(m_columns.front()));
    for (int i = 0; i < rows * int(m_columns.size()); ++i)
        s->Positions.push_back(first + i);
    return *s;
}

void TInsertRows::Write(int count, const std::function<void(int row)> &bindRow)
{
    const int columns = int(m_columns.size());
    const int many = std::clamp(MostParameters / columns, 1, MostRows);
    int row = 0;
    auto run = [&](TStatement &s, int rows) {
        m_batch = s.Batch.get();
        for (int r = 0; r < rows; ++r) {
            m_positions = s.Positions.data() + r * columns;
            bindRow(row++);
        }
        m_batch->Exec();
    };
    while (many > 1 && count - row >= many)
        run(statement(many), many);
    while (row < count)
        run(statement(1), 1);
    m_batch = nullptr;
    m_positions = nullptr;
}

void TInsertRows::BindNull(int column) { m_batch->BindNull(m_positions[column]); }

void TInsertRows::BindText(int column, QStringView text) { m_batch->BindText(m_positions[column], text); }

void TInsertRows::BindInteger(int column, qint64 value) { m_batch->BindInteger(m_positions[column], value); }

void TInsertRows::BindDateTime(int column, const QDateTime &value) { m_batch->BindDateTime(m_positions[column], value); }

void TInsertRows::Bind(int column, const QVariant &value) { m_batch->Bind(m_positions[column], value); }
