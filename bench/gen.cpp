// Fills a new embedded ledger database with N equipment for the benchmarks: about 200
// departments in three levels, option-list values, numbers and dates with some nulls, two moves
// and one repair per ten equipment, and two sub-ledgers of five fields each holding rows for a
// third of the equipment. The same seed gives the same data. The target is an embedded file,
// made anew, or the connection string of an empty server database, which gets the shipped schema
// and its rows by binary COPY.
#include "data/database.h"
#include "ledger/session.h"
#include "data/errors.h"
#include "data/pgreader.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <random>

namespace {

// The value lists that pick draws from; every draw consumes one value from rng, so adding or
// reordering entries changes all the rows generated after it for the same seed.
const char *const Names[] = {"台式计算机", "笔记本电脑", "激光打印机", "复印机", "投影仪", "空调", "服务器", "交换机",
                             "示波器", "万用表", "离心机", "显微镜", "分析天平", "干燥箱", "数控车床", "叉车",
                             "发电机组", "变压器", "水泵", "监控摄像机"};
const char *const Makers[] = {"联想", "惠普", "戴尔", "佳能", "海尔", "格力", "华为", "大华", "海康威视", "上海精科"};
const char *const Places[] = {"一号楼101", "一号楼203", "二号楼305", "实验楼A区", "实验楼B区", "仓库", "机房", "车间一", "车间二", "办公楼四层"};
const char *const Classes[] = {"通用设备", "专用设备", "电子设备", "仪器仪表", "运输设备", "办公设备"};
const char *const Status[] = {"在用", "闲置", "维修中", "报废"};
const char *const People[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏"};
const char *const Reasons[] = {"部门调整", "工作需要", "借用", "归还", "人员变动", "设备调配"};
const char *const Funds[] = {"自筹", "财政拨款", "科研经费", "捐赠"};

// Takes rng() modulo the list's length; for Names, which has 20 entries, the index falls in 0..19.
template <size_t N>
QString pick(std::mt19937 &rng, const char *const (&list)[N])
{
    return QString::fromUtf8(list[rng() % N]);
}

// The thrown Exception carries both the error and the statement text; main catches it, so the
// transaction is never committed.
void exec(QSqlQuery &q)
{
    if (!q.exec())
        throw Exception(q.lastError().text() + "\n" + q.lastQuery());
}

// Writes the rows of one table: values are added in column order and each row ends with
// endRow. The embedded engine takes them by a prepared insert; a server takes them by binary
// COPY, which writes a million equipment in seconds where inserts one by one take minutes.
class TRowWriter {
public:
    // A virtual destructor lets unique_ptr<TRowWriter> destroy whichever writer rowWriter
    // returned.
    virtual ~TRowWriter() = default;
    virtual void add(const QVariant &value) = 0;
    virtual void endRow() = 0;
    // Ends the table's rows.
    virtual void finish() {}
};

class TInsertWriter : public TRowWriter {
public:
    TInsertWriter(QSqlDatabase db, const QString &table, const QStringList &columns) : m_query(db)
    {
        // The placeholders are "?," repeated once per column with the last comma chopped off;
        // three columns give "?,?,?".
        m_query.prepare(QString("insert into %1(%2) values (%3)")
                            .arg(table, columns.join(','), QString("?,").repeated(columns.size()).chopped(1)));
    }
    void add(const QVariant &value) override { m_query.addBindValue(value); }
    void endRow() override { exec(m_query); }

private:
    QSqlQuery m_query;
};

// The server's binary copy format: a header, then per row the number of fields and each field's
// length (-1 for null) and bytes, in network order, as the column's type sends them.
class TCopyWriter : public TRowWriter {
public:
    // Looks up each column's type oid once, so that add can encode every value in that type's
    // binary form, and then puts conn into COPY IN mode. Until finish ends the copy, no other
    // statement can run on that connection.
    TCopyWriter(PGconn *conn, const QString &table, const QStringList &columns) : m_conn(conn)
    {
        for (const QString &column : columns) {
            const QByteArray sql = QString("select atttypid from pg_attribute where attrelid = '%1'::regclass and attname = '%2'")
                                       .arg(table.toLower(), column.toLower())
                                       .toUtf8();
            PGresult *r = PQexec(conn, sql.constData());
            // Table and column names are lowercased because the server folds unquoted names to
            // lower case; a column that is not found throws.
            if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1)
                throw Exception(QString("no column %1.%2").arg(table, column));
            m_types.push_back(Oid(std::atol(PQgetvalue(r, 0, 0))));
            PQclear(r);
        }
        const QByteArray copy = QString("copy %1(%2) from stdin (format binary)").arg(table, columns.join(',')).toUtf8();
        PGresult *r = PQexec(conn, copy.constData());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            throw Exception(QString::fromUtf8(PQerrorMessage(conn)));
        PQclear(r);
        // The length of 11 is passed explicitly because the signature ends in a zero byte, where a
        // plain C string would stop.
        m_buffer.append("PGCOPY\n\377\r\n\0", 11);
        // These are the header's flags field and its extension length, both zero.
        put32(0);
        put32(0);
        // The first row's field count is written at once; finish depends on a row having always
        // been begun.
        startRow();
    }
    void add(const QVariant &value) override
    {
        // The value's column is found by counting the values added since the row began, so values
        // must arrive in column order.
        const Oid type = m_types[size_t(m_field++)];
        if (value.isNull() || !value.isValid()) {
            put32(-1);
            return;
        }
        switch (type) {
        case 16: // boolean
            put32(1);
            // The boolean is sent as a single byte, 0 or 1.
            m_buffer.append(char(value.toBool()));
            return;
        case 21: // smallint
            put32(2);
            put16(qint16(value.toInt()));
            return;
        case 23: // int
            put32(4);
            put32(value.toInt());
            return;
        case 701: { // float8
            const double d = value.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            put32(8);
            put64(bits);
            return;
        }
        case 1114: { // timestamp: microseconds from 2000-01-01
            const QString text = value.toString();
            // Text of 10 characters is read as a date only; for example "2000-01-02" becomes
            // midnight, 86,400,000 ms after the epoch, which is sent as 86,400,000,000 µs.
            QDateTime t = QDateTime::fromString(text, text.size() == 10 ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss");
            // Setting UTC keeps the local zone's offset from shifting the time before the
            // difference from the epoch is taken.
            t.setTimeSpec(Qt::UTC);
            const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
            put32(8);
            put64(quint64(epoch.msecsTo(t) * 1000));
            return;
        }
        default: { // texts
            // Every other type oid gets the UTF-8 bytes of the value's text as its binary form.
            const QByteArray bytes = value.toString().toUtf8();
            put32(qint32(bytes.size()));
            m_buffer.append(bytes);
        }
        }
    }
    void endRow() override
    {
        // Flushing once the buffer passes 1 MiB keeps memory bounded even for a million rows, with
        // one PQputCopyData call per flush.
        if (m_buffer.size() > (1 << 20))
            flush();
        startRow();
    }
    void finish() override
    {
        // the row begun after the last one is the trailer's place: -1 fields
        m_buffer.chop(2);
        // For a table with no rows, the count removed here is the one the constructor wrote, so
        // the copy still ends with a valid trailer.
        put16(-1);
        flush();
        // A null error message ends the copy as a success rather than aborting it.
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            throw Exception(QString::fromUtf8(PQerrorMessage(m_conn)));
        // The first result tells whether the server accepted the rows; the loop then drains any
        // further results so the connection is free for the next writer.
        PGresult *r = PQgetResult(m_conn);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        while ((r = PQgetResult(m_conn)))
            PQclear(r);
        if (!ok)
            throw Exception(QString::fromUtf8(PQerrorMessage(m_conn)));
    }

private:
    void startRow()
    {
        m_field = 0;
        // Each row starts with its field count, which is the number of columns, as 16 bits.
        put16(qint16(m_types.size()));
    }
    // Big-endian, with the high byte first; for example 2 becomes the bytes 0x00 0x02.
    void put16(qint16 v) { m_buffer.append(char(v >> 8)).append(char(v)); }
    void put32(qint32 v)
    {
        const quint32 u = quint32(v);
        m_buffer.append(char(u >> 24)).append(char(u >> 16)).append(char(u >> 8)).append(char(u));
    }
    void put64(quint64 v)
    {
        // The high 32 bits go first, which keeps the whole 64-bit value in network order.
        put32(qint32(v >> 32));
        put32(qint32(v));
    }
    void flush()
    {
        if (PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1)
            throw Exception(QString::fromUtf8(PQerrorMessage(m_conn)));
        m_buffer.clear();
    }

    PGconn *m_conn;
    std::vector<Oid> m_types;
    int m_field = 0;
    QByteArray m_buffer;
};

// Uses COPY when Database()'s handle yields a server connection, and the prepared insert
// otherwise. Each writer's finish must run before the next writer is made.
std::unique_ptr<TRowWriter> rowWriter(const QString &table, const QStringList &columns)
{
    if (PGconn *conn = PostgresHandle(Database().Handle()))
        return std::make_unique<TCopyWriter>(conn, table, columns);
    return std::make_unique<TInsertWriter>(Database().Handle(), table, columns);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Session();
    // Bad usage exits with 2; a failure during generation exits with 1.
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavlo_bengen N FILE|CONNECTION [SEED]\n");
        return 2;
    }
    // A count that is not a number becomes 0: the departments and both sub-ledger definitions are
    // still made, but there are no equipment, move, repair or sub-ledger rows.
    const int count = QString(argv[1]).toInt();
    const QString target = QString::fromLocal8Bit(argv[2]);
    // The seed is the third argument when one is given, otherwise the fixed default.
    std::mt19937 rng(argc > 3 ? unsigned(QString(argv[3]).toUInt()) : 20081u);
    try {
        // A target containing "Provider=" is a connection string; anything else is taken as a file
        // path, which is deleted and created anew.
        if (target.contains(QStringLiteral("Provider="))) {
            Database().Open(target);
            TSchema::Create(Database());
        } else {
            QFile::remove(target);
            TSchema::CreateEmbedded(target);
            Database().Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(target));
        }
        const TSqlDialect &dialect = Database().Dialect();
        QSqlDatabase db = Database().Handle();
        QSqlQuery q(db);
        // a file made afresh for measuring: no journal to keep, nothing to wait for on the disk
        // (a million rows would otherwise take minutes of writing)
        if (dialect.Engine() == TSqlEngine::Sqlite)
            for (const char *pragma : {"pragma journal_mode = off", "pragma synchronous = off"})
                if (!q.exec(QString::fromLatin1(pragma)))
                    throw Exception(q.lastError().text());
        // One transaction covers every table, and the commit happens only after all of them are
        // written, so a throw part way through skips the commit.
        db.transaction();

        // departments: 8 at the top, 5 below each, 4 below each of those: 8 + 40 + 160 = 208
        QStringList leaves;
        // Each level adds two digits to its parent's code; a=1, b=2, c=3 give "01", "0102" and
        // "010203". Only the 160 six-digit leaf codes are assigned to equipment.
        q.prepare("insert into department(Code, Name) values (?, ?)");
        for (int a = 0; a < 8; ++a) {
            const QString ca = QString("%1").arg(a, 2, 10, QChar('0'));
            // The comma operator runs the two binds and then exec, in that order.
            q.addBindValue(ca), q.addBindValue(QString("分部%1").arg(a + 1)), exec(q);
            for (int b = 0; b < 5; ++b) {
                const QString cb = ca + QString("%1").arg(b, 2, 10, QChar('0'));
                q.addBindValue(cb), q.addBindValue(QString("科室%1-%2").arg(a + 1).arg(b + 1)), exec(q);
                for (int c = 0; c < 4; ++c) {
                    const QString cc = cb + QString("%1").arg(c, 2, 10, QChar('0'));
                    q.addBindValue(cc), q.addBindValue(QString("班组%1-%2-%3").arg(a + 1).arg(b + 1).arg(c + 1)), exec(q);
                    leaves << cc;
                }
            }
        }

        // The order of these 29 columns has to match the 29 add calls in the loop below, one for
        // one.
        const QStringList columns = {"Id", "Code", "EqiName", "PartNo", "MainCode", "Manufactory", "ClassA", "ClassB",
                                     "DurableYears", "Weight", "Power", "BuyDate", "ChkAcpt", "Status", "UseDeptId",
                                     "FixPlace", "FactoryDate", "FactoryCode", "UseDate", "FundSource", "Functionary",
                                     "OriginalValue", "Remark", "Str1", "Str2", "Float1", "Float2", "Date1", "AddTime"};
        auto rows = rowWriter("equipments", columns);
        // The lambda captures rows by reference, so once rows is reassigned below, the same add
        // writes to the move and repair tables.
        auto add = [&rows](const QVariant &value) { rows->add(value); };
        const QDate base(2000, 1, 1);
        // The result lies spread days or fewer after 2000-01-01; a draw of 400 gives 2001-02-04,
        // because 2000 is a leap year of 366 days.
        auto date = [&](int spread) { return base.addDays(int(rng() % unsigned(spread))).toString("yyyy-MM-dd"); };
        // The argument, along with its own draws, is built before the one-in-ten check, so the
        // random sequence advances the same way whether or not a null is returned.
        auto maybe = [&](const QVariant &v) { return rng() % 10 == 0 ? QVariant() : v; };
        for (int id = 1; id <= count; ++id) {
            const QString name = pick(rng, Names);
            add(id);
            // The id is zero-padded to seven digits, so id 42 gives "E0000042".
            add(QString("E%1").arg(id, 7, 10, QChar('0')));
            add(name);
            add(maybe(QString("%1-%2").arg(QChar(char16_t(u'A' + rng() % 26))).arg(rng() % 9000 + 1000)));
            add(maybe(QString("M%1").arg(rng() % 100000)));
            add(pick(rng, Makers));
            add(pick(rng, Classes));
            add(maybe(pick(rng, Classes)));
            add(maybe(int(rng() % 15 + 3)));
            add(maybe(double(rng() % 100000) / 100));
            add(maybe(double(rng() % 5000) / 10));
            add(maybe(date(9000)));
            add(QString("合格"));
            add(pick(rng, Status));
            add(leaves[int(rng() % unsigned(leaves.size()))]);
            add(pick(rng, Places));
            add(maybe(date(8000)));
            add(maybe(QString("F%1").arg(rng() % 1000000)));
            add(maybe(date(9000)));
            add(pick(rng, Funds));
            add(pick(rng, People));
            add(maybe(double(rng() % 10000000) / 100));
            add(maybe(QString("%1，定期保养").arg(name)));
            add(maybe(QString("资产卡片%1").arg(rng() % 1000)));
            // Str2 and, two lines below, Float2 are null in every row.
            add(QVariant());
            add(maybe(double(rng() % 1000)));
            add(QVariant());
            add(maybe(date(9000)));
            // AddTime is always 09:30 on a random day, in the long text form that TCopyWriter
            // parses with its time format.
            add(QDateTime(base.addDays(int(rng() % 9000)), QTime(9, 30)).toString("yyyy-MM-dd HH:mm:ss"));
            rows->endRow();
        }
        rows->finish();

        rows = rowWriter("move", {"Id", "EqiId", "MoveDate", "MoveReason", "FormerDept", "CurrentDept", "FormerPlace", "CurrentPlace",
                                  "FormerOpman", "CurrentOpman", "Sanctionman", "Remark"});
        int moveId = 0;
        // Every tenth equipment from id 1 gets two moves; with a count of 25, ids 1, 11 and 21 get
        // six moves in all.
        for (int id = 1; id <= count; id += 10)
            for (int m = 0; m < 2; ++m) {
                add(++moveId), add(id), add(date(9000)), add(pick(rng, Reasons));
                // The C++ escapes leave the stored text as \\分部1\科室1-1 and \\分部2\科室2-3.
                add(QString("\\\\分部1\\科室1-1")), add(QString("\\\\分部2\\科室2-3"));
                add(pick(rng, Places)), add(pick(rng, Places));
                add(pick(rng, People)), add(pick(rng, People)), add(pick(rng, People));
                add(QVariant());
                rows->endRow();
            }
        rows->finish();
        rows = rowWriter("repair", {"Id", "EqiId", "SendDate", "Trouble", "RepairDate", "RepairClass", "RepairFactory", "RepairDetails",
                                    "RepairCost", "Handman", "Sanctionman"});
        int repairId = 0;
        // Repairs go to ids 5, 15, 25 and so on; a count of 25 gives three.
        for (int id = 5; id <= count; id += 10) {
            add(++repairId), add(id), add(date(9000)), add(QString("无法开机"));
            add(date(9000)), add(QString("小修")), add(pick(rng, Makers));
            add(QString("更换电源")), add(double(rng() % 100000) / 100);
            add(pick(rng, People)), add(pick(rng, People));
            rows->endRow();
        }
        rows->finish();

        // two sub-ledgers, built as the program builds them at run time
        int fieldId = 0;
        // For each sub-ledger: its row in accounts, a table keyed by Id with MsrId referencing
        // equipments, five columns added one at a time with matching accountfields rows, and then
        // its data rows.
        for (int account = 1; account <= 2; ++account) {
            QSqlQuery d(db);
            d.prepare("insert into accounts(Id, AcountName, AcountNotes) values (?, ?, ?)");
            d.addBindValue(account), d.addBindValue(QString("子台账%1").arg(account)), d.addBindValue(QString()), exec(d);
            if (!d.exec(QString("create table accountable%1(  Id int PRIMARY KEY,  MsrId int CONSTRAINT accountable%1_MsrId_constraint1 REFERENCES equipments)").arg(account)))
                throw Exception(d.lastError().text());
            QStringList fields;
            for (int f = 0; f < 5; ++f) {
                // fieldId keeps counting across both sub-ledgers, so sub-ledger 1 gets columns f1
                // to f5 and sub-ledger 2 gets f6 to f10.
                ++fieldId;
                d.prepare("insert into accountfields(Id, AcountId, FldType, FldLabel, FldIndex, FldNote) values (?,?,?,?,?,?)");
                d.addBindValue(fieldId), d.addBindValue(account), d.addBindValue(f), d.addBindValue(QString("项目%1").arg(f + 1));
                d.addBindValue(f), d.addBindValue(QString()), exec(d);
                // The column type comes from the dialect for field type f, which runs from 0 to 4;
                // the values written below follow the same order.
                if (!d.exec(QString("ALTER TABLE accountable%1 ADD f%2 %3 null").arg(account).arg(fieldId).arg(dialect.ColumnType(TAccountFieldType(f)))))
                    throw Exception(d.lastError().text());
                fields << QString("f%1").arg(fieldId);
            }
            auto accountRows = rowWriter(QString("accountable%1").arg(account), QStringList{"Id", "MsrId"} + fields);
            int rowId = 0;
            // Sub-ledger 1 gets ids 1, 4, 7 and so on, and sub-ledger 2 gets ids 2, 5, 8 and so
            // on, each about a third of the equipment.
            for (int id = account; id <= count; id += 3) {
                accountRows->add(++rowId), accountRows->add(id), accountRows->add(double(rng() % 1000));
                accountRows->add(pick(rng, People)), accountRows->add(date(9000)), accountRows->add(QString("记录%1").arg(id));
                accountRows->add(dialect.BindValue(bool(rng() % 2)));
                accountRows->endRow();
            }
            accountRows->finish();
        }
        if (!db.commit())
            throw Exception(db.lastError().text());
        // The printed counts come from the last id handed out, so they match the rows actually
        // written.
        std::printf("generated %d equipment, %d moves, %d repairs into %s\n", count, moveId, repairId, qPrintable(Database().Location()));
        q.clear(); // its prepared statement goes while the connection is open
        // The connection is closed only after q has released its prepared statement on the line
        // above.
        Database().SetConnected(false);
    } catch (const Exception &e) {
        // Any Exception thrown during generation, including a failed commit, ends here and exits
        // with 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
