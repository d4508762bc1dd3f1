/*
 * Holds the base class's defaults and the batch that runs on a Qt prepared query. The base Bind
 * sends a QVariant to the typed binds by its type. TQueryBatch turns each typed bind back into a
 * QVariant and binds it on the query by index, after the dialect's BindValue. Parameter positions
 * come from the placeholder names found in the SQL when the batch is made.
 */
#include "batchstatement.h"

#include "database.h"
#include "errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// Kinds of statement that can read a row override this; any other kind throws here.
bool TBatchStatement::ExecRow() { throw Exception(QStringLiteral("这条语句不能读出数据.")); }

// Bool and UInt bind as integers, so true binds 1. A QDate binds as a datetime at midnight, and
// any other type binds as its toString text. TQueryBatch overrides Bind, so this switch is not
// used there.
void TBatchStatement::Bind(int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        BindNull(position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        BindInteger(position, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        BindDouble(position, value.toDouble());
        break;
    case QMetaType::QDateTime:
        BindDateTime(position, value.toDateTime());
        break;
    case QMetaType::QDate:
        BindDateTime(position, QDateTime(value.toDate(), QTime(0, 0)));
        break;
    default:
        BindText(position, value.toString());
    }
}

TQueryBatch::TQueryBatch(TDatabase &db, const QString &sql)
    : m_db(db), m_sql(sql), m_names(PlaceholderNames(sql)), m_query(db.CreateCommand(sql))
{
}

TQueryBatch::~TQueryBatch() = default;

int TQueryBatch::Position(const QString &name) const
{
    // The name is lowercased before the search, so callers may write it in any case.
    const qsizetype position = m_names.indexOf(name.toLower());
    if (position < 0)
        throw EDatabaseError(QStringLiteral("参数 %1 不存在.").arg(name), m_sql);
    return int(position);
}

void TQueryBatch::BindText(int position, QStringView text)
{
    // A null view binds an empty text rather than null, as the base class promises.
    Bind(position, text.isNull() ? QString(QLatin1String("")) : text.toString());
}

void TQueryBatch::Bind(int position, const QVariant &value) { m_query->bindValue(position, m_db.Dialect().BindValue(value)); }

void TQueryBatch::Exec()
{
    if (!m_query->exec())
        throw EDatabaseError(EngineText(m_query->lastError()), m_sql);
}

// Forward-only is set before running, and only the first row is copied out. If there is no row,
// the previous RowNames and RowValues are kept.
bool TQueryBatch::ExecRow()
{
    m_query->setForwardOnly(true);
    Exec();
    const bool found = m_query->next();
    if (found) {
        const QSqlRecord row = m_query->record();
        m_rowNames.resize(size_t(row.count()));
        m_rowValues.resize(size_t(row.count()));
        for (int i = 0; i < row.count(); ++i) {
            m_rowNames[size_t(i)] = row.fieldName(i);
            m_rowValues[size_t(i)] = row.value(i);
        }
    }
    // finish runs whether or not a row was found, so no result stays open between runs.
    m_query->finish();
    return found;
}
