/*
 * Builds the batch that adds rows to a table: a COPY stream on a writable PostgreSQL connection,
 * and a prepared insert with one placeholder per column everywhere else. The COPY batch keeps one
 * cell per column. Binds fill the cells, and Exec joins them into a text line in a buffer that
 * goes to the server in blocks. Finish then ends the stream and reports the first error, and each
 * failure goes through TDatabase::Fail, which throws.
 */
#include "copybatch.h"

#include "database.h"
#include "errors.h"
#include "pgreader.h"

#include <libpq-fe.h>
#include <vector>

namespace {

// COPY ... FROM STDIN in the text form: a row is its cells between tabs, \N for null.
class TPostgresCopy : public TBatchStatement {
public:
    TPostgresCopy(TDatabase &db, PGconn *conn, const QString &table, const QStringList &columns)
        : m_db(db), m_conn(conn), m_columns(columns), m_cells(size_t(columns.size())), m_null(size_t(columns.size()), true)
    {
        m_sql = QStringLiteral("copy %1(%2) from stdin").arg(table, columns.join(QLatin1Char(',')));
        // The server answers PGRES_COPY_IN when it is ready for rows; a null result has no message
        // of its own, so the connection's message is taken instead.
        PGresult *r = PQexec(m_conn, m_sql.toUtf8().constData());
        const bool started = PQresultStatus(r) == PGRES_COPY_IN;
        const QString error = started ? QString() : QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn)).trimmed();
        PQclear(r);
        if (!started)
            m_db.Fail(error, m_sql);
    }
    ~TPostgresCopy() override
    {
        // a batch given up (a failure or a cancel on the way) sends nothing more, and the server
        // takes back the rows sent; the transaction around it is rolled back by its owner
        if (!m_finished) {
            // Ending with an error message makes the server fail the COPY. The results are then
            // drained so that the connection can run statements again.
            PQputCopyEnd(m_conn, "cancelled");
            while (PGresult *r = PQgetResult(m_conn))
                PQclear(r);
        }
    }

    int Position(const QString &name) const override
    {
        // Column names match case-insensitively; an unknown name throws.
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw EDatabaseError(QStringLiteral("没有参数 :%1.").arg(name), m_sql);
    }
    void BindNull(int position) override { m_null[size_t(position)] = true; }
    void BindText(int position, QStringView text) override
    {
        QByteArray &cell = cell0(position);
        // Escaping the UTF-8 byte by byte is sound because these four ASCII bytes never occur
        // inside a multibyte sequence; "a<tab>b" becomes a, backslash, t, b.
        for (const char c : text.toUtf8()) {
            switch (c) {
            case '\\': cell.append("\\\\"); break;
            case '\t': cell.append("\\t"); break;
            case '\n': cell.append("\\n"); break;
            case '\r': cell.append("\\r"); break;
            default: cell.append(c);
            }
        }
    }
    void BindInteger(int position, qint64 value) override { cell0(position).setNum(value); }
    // 17 digits give back the same double
    void BindDouble(int position, double value) override { cell0(position).setNum(value, 'g', 17); }
    void BindDateTime(int position, const QDateTime &value) override
    {
        if (!value.isValid())
            BindNull(position);
        else
            cell0(position) = value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    void Exec() override
    {
        // Cells keep their values between rows, and every column starts null. A column that is
        // never bound is sent as \N, and one bound once repeats until it is bound again.
        for (size_t i = 0; i < m_cells.size(); ++i) {
            if (i)
                m_buffer.append('\t');
            m_buffer.append(m_null[i] ? QByteArray("\\N") : m_cells[i]);
        }
        m_buffer.append('\n');
        // Rows gather until the buffer reaches 256 KiB, so most Exec calls do not reach the
        // server.
        if (m_buffer.size() >= BlockSize)
            send();
    }
    void Finish() override
    {
        send();
        // Set before anything can throw, so that the destructor does not end the stream a second
        // time.
        m_finished = true;
        QString error;
        // Only the first error is kept, but every result is still read so that the connection is
        // left idle.
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        while (PGresult *r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
                error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
        }
        if (!error.isEmpty())
            m_db.Fail(error, m_sql);
    }

private:
    static constexpr qsizetype BlockSize = 256 * 1024;

    QByteArray &cell0(int position)
    {
        m_null[size_t(position)] = false;
        m_cells[size_t(position)].clear();
        return m_cells[size_t(position)];
    }
    void send()
    {
        if (m_buffer.isEmpty())
            return;
        if (PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1) {
            const QString error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            m_finished = true;
            PQputCopyEnd(m_conn, "failed");
            while (PGresult *r = PQgetResult(m_conn))
                PQclear(r);
            m_db.Fail(error, m_sql);
        }
        m_buffer.clear();
    }

    TDatabase &m_db;
    PGconn *m_conn;
    QString m_sql;
    QStringList m_columns;
    std::vector<QByteArray> m_cells;
    std::vector<bool> m_null;
    QByteArray m_buffer;
    bool m_finished = false;
};

} // namespace

std::unique_ptr<TBatchStatement> CreateCopyBatch(TDatabase &db, const QString &table, const QStringList &columns)
{
    // A read-only connection falls through to CreateBatch, which refuses it. Pending reads are
    // finished first because the COPY holds the connection until Finish.
    if (db.Engine() == TSqlEngine::Postgres && !db.IsReadOnly()) {
        db.FinishReads();
        // Without a libpq handle, the prepared insert is used, as on other engines.
        if (PGconn *conn = PostgresHandle(db.Handle()))
            return std::make_unique<TPostgresCopy>(db, conn, table, columns);
    }
    // Columns a and b of table t give "insert into t(a, b) values (:a, :b)".
    QStringList values;
    for (const QString &column : columns)
        values << QLatin1Char(':') + column;
    return db.CreateBatch(QStringLiteral("insert into %1(%2) values (%3)")
                              .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
}
