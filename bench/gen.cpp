// Fills a new embedded ledger database with N equipment for the benchmarks: about 200
// departments in three levels, option-list values, numbers and dates with some nulls, two moves
// and one repair per ten equipment, and two sub-ledgers of five fields each holding rows for a
// third of the equipment. The same seed gives the same data. The target is an embedded file,
// made anew, or the connection string of an empty server database, which gets the shipped schema.
#include "data/database.h"
#include "ledger/session.h"
#include "data/errors.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <random>

namespace {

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

template <size_t N>
QString pick(std::mt19937 &rng, const char *const (&list)[N])
{
    return QString::fromUtf8(list[rng() % N]);
}

void exec(QSqlQuery &q)
{
    if (!q.exec())
        throw Exception(q.lastError().text() + "\n" + q.lastQuery());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Session();
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavlo_bengen N FILE|CONNECTION [SEED]\n");
        return 2;
    }
    const int count = QString(argv[1]).toInt();
    const QString target = QString::fromLocal8Bit(argv[2]);
    std::mt19937 rng(argc > 3 ? unsigned(QString(argv[3]).toUInt()) : 20081u);
    try {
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
        db.transaction();

        // departments: 8 at the top, 5 below each, 4 below each of those: 8 + 40 + 160 = 208
        QStringList leaves;
        q.prepare("insert into department(Code, Name) values (?, ?)");
        for (int a = 0; a < 8; ++a) {
            const QString ca = QString("%1").arg(a, 2, 10, QChar('0'));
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

        const QStringList columns = {"Id", "Code", "EqiName", "PartNo", "MainCode", "Manufactory", "ClassA", "ClassB",
                                     "DurableYears", "Weight", "Power", "BuyDate", "ChkAcpt", "Status", "UseDeptId",
                                     "FixPlace", "FactoryDate", "FactoryCode", "UseDate", "FundSource", "Functionary",
                                     "OriginalValue", "Remark", "Str1", "Str2", "Float1", "Float2", "Date1", "AddTime"};
        q.prepare(QString("insert into equipments(%1) values (%2)")
                      .arg(columns.join(','), QString("?,").repeated(columns.size()).chopped(1)));
        const QDate base(2000, 1, 1);
        auto date = [&](int spread) { return base.addDays(int(rng() % unsigned(spread))).toString("yyyy-MM-dd"); };
        auto maybe = [&](const QVariant &v) { return rng() % 10 == 0 ? QVariant() : v; };
        for (int id = 1; id <= count; ++id) {
            const QString name = pick(rng, Names);
            q.addBindValue(id);
            q.addBindValue(QString("E%1").arg(id, 7, 10, QChar('0')));
            q.addBindValue(name);
            q.addBindValue(maybe(QString("%1-%2").arg(QChar(char16_t(u'A' + rng() % 26))).arg(rng() % 9000 + 1000)));
            q.addBindValue(maybe(QString("M%1").arg(rng() % 100000)));
            q.addBindValue(pick(rng, Makers));
            q.addBindValue(pick(rng, Classes));
            q.addBindValue(maybe(pick(rng, Classes)));
            q.addBindValue(maybe(int(rng() % 15 + 3)));
            q.addBindValue(maybe(double(rng() % 100000) / 100));
            q.addBindValue(maybe(double(rng() % 5000) / 10));
            q.addBindValue(maybe(date(9000)));
            q.addBindValue(QString("合格"));
            q.addBindValue(pick(rng, Status));
            q.addBindValue(leaves[int(rng() % unsigned(leaves.size()))]);
            q.addBindValue(pick(rng, Places));
            q.addBindValue(maybe(date(8000)));
            q.addBindValue(maybe(QString("F%1").arg(rng() % 1000000)));
            q.addBindValue(maybe(date(9000)));
            q.addBindValue(pick(rng, Funds));
            q.addBindValue(pick(rng, People));
            q.addBindValue(maybe(double(rng() % 10000000) / 100));
            q.addBindValue(maybe(QString("%1，定期保养").arg(name)));
            q.addBindValue(maybe(QString("资产卡片%1").arg(rng() % 1000)));
            q.addBindValue(QVariant());
            q.addBindValue(maybe(double(rng() % 1000)));
            q.addBindValue(QVariant());
            q.addBindValue(maybe(date(9000)));
            q.addBindValue(QDateTime(base.addDays(int(rng() % 9000)), QTime(9, 30)).toString("yyyy-MM-dd HH:mm:ss"));
            exec(q);
        }

        q.prepare("insert into move(Id, EqiId, MoveDate, MoveReason, FormerDept, CurrentDept, FormerPlace, CurrentPlace, "
                  "FormerOpman, CurrentOpman, Sanctionman, Remark) values (?,?,?,?,?,?,?,?,?,?,?,?)");
        int moveId = 0;
        for (int id = 1; id <= count; id += 10)
            for (int m = 0; m < 2; ++m) {
                q.addBindValue(++moveId), q.addBindValue(id), q.addBindValue(date(9000)), q.addBindValue(pick(rng, Reasons));
                q.addBindValue(QString("\\\\分部1\\科室1-1")), q.addBindValue(QString("\\\\分部2\\科室2-3"));
                q.addBindValue(pick(rng, Places)), q.addBindValue(pick(rng, Places));
                q.addBindValue(pick(rng, People)), q.addBindValue(pick(rng, People)), q.addBindValue(pick(rng, People));
                q.addBindValue(QVariant());
                exec(q);
            }
        q.prepare("insert into repair(Id, EqiId, SendDate, Trouble, RepairDate, RepairClass, RepairFactory, RepairDetails, "
                  "RepairCost, Handman, Sanctionman) values (?,?,?,?,?,?,?,?,?,?,?)");
        int repairId = 0;
        for (int id = 5; id <= count; id += 10) {
            q.addBindValue(++repairId), q.addBindValue(id), q.addBindValue(date(9000)), q.addBindValue(QString("无法开机"));
            q.addBindValue(date(9000)), q.addBindValue(QString("小修")), q.addBindValue(pick(rng, Makers));
            q.addBindValue(QString("更换电源")), q.addBindValue(double(rng() % 100000) / 100);
            q.addBindValue(pick(rng, People)), q.addBindValue(pick(rng, People));
            exec(q);
        }

        // two sub-ledgers, built as the program builds them at run time
        int fieldId = 0;
        for (int account = 1; account <= 2; ++account) {
            QSqlQuery d(db);
            d.prepare("insert into accounts(Id, AcountName, AcountNotes) values (?, ?, ?)");
            d.addBindValue(account), d.addBindValue(QString("子台账%1").arg(account)), d.addBindValue(QString()), exec(d);
            if (!d.exec(QString("create table accountable%1(  Id int PRIMARY KEY,  MsrId int CONSTRAINT accountable%1_MsrId_constraint1 REFERENCES equipments)").arg(account)))
                throw Exception(d.lastError().text());
            QStringList fields;
            for (int f = 0; f < 5; ++f) {
                ++fieldId;
                d.prepare("insert into accountfields(Id, AcountId, FldType, FldLabel, FldIndex, FldNote) values (?,?,?,?,?,?)");
                d.addBindValue(fieldId), d.addBindValue(account), d.addBindValue(f), d.addBindValue(QString("项目%1").arg(f + 1));
                d.addBindValue(f), d.addBindValue(QString()), exec(d);
                if (!d.exec(QString("ALTER TABLE accountable%1 ADD f%2 %3 null").arg(account).arg(fieldId).arg(dialect.ColumnType(TAccountFieldType(f)))))
                    throw Exception(d.lastError().text());
                fields << QString("f%1").arg(fieldId);
            }
            d.prepare(QString("insert into accountable%1(Id, MsrId, %2) values (?,?,?,?,?,?,?)").arg(account).arg(fields.join(',')));
            int rowId = 0;
            for (int id = account; id <= count; id += 3) {
                d.addBindValue(++rowId), d.addBindValue(id), d.addBindValue(double(rng() % 1000));
                d.addBindValue(pick(rng, People)), d.addBindValue(date(9000)), d.addBindValue(QString("记录%1").arg(id));
                d.addBindValue(dialect.BindValue(bool(rng() % 2)));
                exec(d);
            }
        }
        if (!db.commit())
            throw Exception(db.lastError().text());
        std::printf("generated %d equipment, %d moves, %d repairs into %s\n", count, moveId, repairId, qPrintable(Database().Location()));
        q.clear(); // its prepared statement goes while the connection is open
        Database().SetConnected(false);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
