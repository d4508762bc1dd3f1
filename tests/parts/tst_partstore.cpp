// engines: sqlite postgres
#include "data/errors.h"
#include "ledger/newid.h"
#include "parts/partset.h"
#include "parts/partstore.h"
#include "databasetest.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// A midnight timestamp on day d of March 2024; every move() starts on day 1, and repair-back dates
// use later days of the same month.
QDateTime day(int d) { return QDateTime(QDate(2024, 3, d), QTime()); }

// Builds a movement dated 1 March with the quantity passed unchanged, so zero, tiny and negative
// quantities reach the store and can drive its refusals; eqiId 0 stands for no equipment, which a
// return refuses.
RPartMove move(int partId, double quantity, int eqiId = 0)
{
    RPartMove m;
    m.PartId = partId;
    m.FixDate = day(1);
    m.Quantity = quantity;
    m.EqiId = eqiId;
    m.Handman = "老李";
    return m;
}

// The stock as the store keeps it in parts.Quantity.
double stored(int partId)
{
    return ScalarValue(Database(), "select Quantity from parts where Id=:Id", {DBParam("Id", partId)}).toDouble();
}

double summed(int partId)
{
    return ScalarValue(Database(), "select sum(Quantity) from partfixs where PartId=:Id", {DBParam("Id", partId)}).toDouble();
}

int count(const QString &sql) { return ScalarValue(Database(), sql).toInt(); }

// Saves a part with MinQuantity 2 and returns the Id from SavePart; codes must be unique, so
// callers pass a new code each time.
int newPart(const QString &code)
{
    RPart p;
    p.Code = code;
    p.PartName = code + "轴承";
    p.MinQuantity = 2;
    return TPartStore().SavePart(p);
}

} // namespace

// The database persists across the test functions and data rows, so checks on tables shared by all
// parts compare differences or lower bounds.
class TestPartStore : public DatabaseTest {
    Q_OBJECT
    int m_lathe = 0;

    // Runs a store call that must be refused; returns the message.
    template <typename F>
    static QString refused(F call)
    {
        // Only EInformation is caught; if the call returns normally the empty string comes back
        // and the caller's QCOMPARE against the expected message fails.
        try {
            call();
        } catch (const EInformation &e) {
            return e.message();
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // m_lathe must equal the Id inserted here, because every issue and return below names this
        // equipment.
        Database().Execute("insert into equipments(Id, Code, EqiName) values(1, 'L1', '车床')");
        m_lathe = 1;
    }

    // One part through every kind of movement, with the refusals on the way: the stock follows
    // each step, a refused step writes nothing.
    void movementsKeepTheStock()
    {
        TPartStore store;
        const int part = newPart("B1");
        const int movesBefore = count("select count(*) from partfixs");
        // Receive's result must be positive for an accepted movement.
        QCOMPARE(store.Receive(move(part, 10)) > 0, true);
        store.Issue(move(part, 3, m_lathe));
        QCOMPARE(stored(part), 7.0);
        store.Return(move(part, 1, m_lathe));
        store.Scrap(move(part, 2));
        QCOMPARE(stored(part), 6.0);
        // The returned repair Id is what RepairBack takes later; sending 4 leaves 6-4 = 2 in
        // stock.
        const int repair = store.SendForRepair(move(part, 4), "修理厂");
        QCOMPARE(stored(part), 2.0);

        // With 2 in stock, issuing 5 is refused and the message carries both numbers.
        QCOMPARE(refused([&] { store.Issue(move(part, 5, m_lathe)); }), QString("备件\"B1\"的库存只有 2,不能领用 5."));
        QCOMPARE(refused([&] { store.SendForRepair(move(part, 3), "修理厂"); }), QString("备件\"B1\"的库存只有 2,不能送修 3."));
        // only 2 of what the lathe took are still in it
        QCOMPARE(refused([&] { store.Return(move(part, 3, m_lathe)); }), QString("该设备只领用了备件\"B1\" 2,不能退回 3."));
        QCOMPARE(refused([&] { store.Return(move(part, 1)); }), QString("请选择退回备件的设备."));
        QCOMPARE(refused([&] { store.Scrap(move(part, 0)); }), QString("数量必须大于零."));
        // A positive quantity this small is refused with the same message as zero.
        QCOMPARE(refused([&] { store.Scrap(move(part, 0.0004)); }), QString("数量必须大于零."));
        QCOMPARE(refused([&] { store.Scrap(move(part, -1)); }), QString("数量必须大于零."));
        QCOMPARE(count("select count(*) from partrepairs"), 1);

        // Bringing the repair back restores the 4 that were sent: 2 becomes 6, and the cost 120.5
        // is stored on the repair row.
        store.RepairBack(repair, day(9), 120.5, "老李", "换了滚珠");
        QCOMPARE(stored(part), 6.0);
        // A repair can come back only once.
        QCOMPARE(refused([&] { store.RepairBack(repair, day(10), 0, "", ""); }), QString("该送修记录已经修回."));
        QCOMPARE(ScalarValue(Database(), "select RepairCost from partrepairs where Id=:Id", {DBParam("Id", repair)}).toDouble(), 120.5);

        // Six accepted movements: receive, issue, return, scrap, send for repair and repair back;
        // none of the seven refusals wrote one.
        QCOMPARE(count("select count(*) from partfixs") - movesBefore, 6);
        // Issues are stored negative and returns positive: -3 + 1 = -2 for the lathe.
        QCOMPARE(ScalarValue(Database(), "select sum(Quantity) from partfixs where PartId=:Id and EqiId=:E",
                             {DBParam("Id", part), DBParam("E", m_lathe)})
                     .toDouble(),
                 -2.0);
        QCOMPARE(summed(part), stored(part));
        // every movement and the stock's changes are in the log
        QVERIFY(count("select count(*) from auditlog where Tbl='partfixs'") >= 6);
        QVERIFY(count("select count(*) from auditlog where Tbl='parts' and Field='Quantity'") >= 6);
    }

    // Random sequences on a few parts: after each step the stored stock is the sum of the
    // movements and never below zero, and it matches the test's own count.
    void randomSequencesKeepStockEqualToTheSum()
    {
        TPartStore store;
        QList<int> parts;
        QHash<int, double> model;
        QHash<int, double> inLathe;
        QList<int> openRepairs;
        QHash<int, QPair<int, double>> repairs;
        for (int i = 0; i < 3; ++i) {
            parts << newPart(QString("R%1").arg(i));
            model[parts.last()] = 0;
        }
        // A fixed seed makes the 150 steps the same on every run, so a failure can be reproduced.
        QRandomGenerator rnd(20240301);
        int refusals = 0;
        for (int step = 0; step < 150; ++step) {
            const int part = parts.at(rnd.bounded(parts.size()));
            // halves, so sums stay exact and the comparison can be exact too
            const double q = (rnd.bounded(12) + 1) / 2.0;
            // Kinds 0 to 4 are movements; 5 brings back one open repair.
            const int kind = rnd.bounded(6);
            if (kind == 5) {
                // With no repair open the step is skipped, with no checks.
                if (openRepairs.isEmpty())
                    continue;
                // takeAt removes the repair from the open list, so each repair comes back only
                // once.
                const int r = openRepairs.takeAt(rnd.bounded(openRepairs.size()));
                store.RepairBack(r, day(2), 10, "", "");
                // The model gets back the quantity recorded when the repair was sent.
                model[repairs[r].first] += repairs[r].second;
                QCOMPARE(summed(repairs[r].first), model[repairs[r].first]);
                continue;
            }
            // Indexed by kind 0 to 4: receive +, issue -, return +, scrap -, send for repair -.
            static const double signs[] = {1, -1, 1, -1, -1};
            const double delta = signs[kind] * q;
            try {
                switch (kind) {
                case 0: store.Receive(move(part, q)); break;
                case 1: store.Issue(move(part, q, m_lathe)); break;
                case 2: store.Return(move(part, q, m_lathe)); break;
                case 3: store.Scrap(move(part, q)); break;
                default: {
                    const int r = store.SendForRepair(move(part, q), "厂");
                    openRepairs << r;
                    repairs[r] = {part, q};
                }
                }
                // Reached only when the store accepted the step.
                QVERIFY2(model[part] + delta >= 0, qPrintable(QString("step %1 took the stock below zero").arg(step)));
                QVERIFY(kind != 2 || inLathe[part] >= q);
                model[part] += delta;
                // inLathe follows issued less returned per part, the limit the store applies to
                // returns.
                if (kind == 1)
                    inLathe[part] += q;
                if (kind == 2)
                    inLathe[part] -= q;
            } catch (const EInformation &) {
                // A return is also refused when the lathe holds less than q, even though a return
                // would raise the stock.
                ++refusals;
                // refused exactly when it would have gone below zero
                QVERIFY(model[part] + delta < 0 || (kind == 2 && inLathe[part] < q));
            }
            // These hold after accepted and refused steps alike, since a refused step must change
            // neither the stock nor the movements.
            QCOMPARE(stored(part), model[part]);
            QCOMPARE(summed(part), model[part]);
        }
        // At least one refusal is required, so the catch branch is exercised by this seed.
        QVERIFY(refusals > 0);
        const QHash<int, double> stocks = store.Stocks();
        for (int part : parts)
            QCOMPARE(stocks.value(part), model[part]);
    }

    // Decimal movements that cancel out leave exactly nothing: in the stored stock, in the sums
    // and in the list, quantity and value alike. "R0.1@3.3" receives 0.1 at 3.3, "I" issues into
    // the lathe, "T" returns from it, "S" scraps.
    void decimalMovementsCancelExactly_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::newRow("tenths") << "R0.1 R0.2 I0.3";
        QTest::newRow("tenths with prices") << "R0.1@3.3 R0.2@1.1 I0.3";
        // In plain doubles, adding 0.1 ten times gives 0.9999999999999999, so scrapping 1 leaves
        // zero only if the store keeps decimals exactly.
        QTest::newRow("ten tenths") << "R0.1@0.7 R0.1 R0.1 R0.1 R0.1 R0.1 R0.1 R0.1 R0.1 R0.1 S1";
        // 10 + 40 = 50 for 3 units is an average of 16.67 with a repeating fraction, yet the value
        // must still reach exactly zero when all 3 are gone.
        QTest::newRow("thirds of a price") << "R1@10 R2@20 I0.7 I1.3 T0.2 S1.2";
        // 1.001 + 2.002 = 3.003; issuing 0.003 and 3 empties the stock, and 1.5 returned and
        // issued again leaves it empty.
        QTest::newRow("thousandths") << "R1.001@0.03 R2.002@0.07 I0.003 I3 T1.5 I1.5";
    }
    void decimalMovementsCancelExactly()
    {
        QFETCH(QString, moves);
        TPartStore store;
        // The count of parts gives each data row a new code.
        const int part = newPart(QString("D%1").arg(count("select count(*) from parts")));
        for (const QString &m : moves.split(' ')) {
            const QStringList qp = m.mid(1).split('@');
            // Only issues and returns name the lathe.
            RPartMove mv = move(part, qp[0].toDouble(), m[0] == 'I' || m[0] == 'T' ? m_lathe : 0);
            mv.Price = qp.size() > 1 ? qp[1].toDouble() : 0;
            switch (m[0].toLatin1()) {
            case 'R': store.Receive(mv); break;
            case 'I': store.Issue(mv); break;
            case 'T': store.Return(mv); break;
            // Any other letter, "S" in the data, scraps.
            default: store.Scrap(mv);
            }
        }
        QCOMPARE(stored(part), 0.0);
        // The default -1 makes a part missing from Stocks fail the comparison.
        QCOMPARE(store.Stocks().value(part, -1), 0.0);
        TPartSet list;
        TPartWhere where;
        list.Search(where);
        QVERIFY(list.Query().Locate("Id", part));
        QCOMPARE(list.Query().FieldByName("Quantity")->AsFloat(), 0.0);
        QCOMPARE(list.Query().FieldByName("StockValue")->AsFloat(), 0.0);
        // shown as nothing, not as a negative zero
        QVERIFY(!list.Query().FieldByName("StockValue")->AsString().startsWith('-'));
    }

    // What leaves the stock takes the average of what the stock was bought for, never the
    // part's price of today; a return comes back at what its equipment took.
    void issuesTakeTheMovingAverage()
    {
        TPartStore store;
        RPart p;
        p.Code = "AV1";
        // Price 99 is the part's current price, which the issue amounts below must not use.
        p.Price = 99;
        p.Id = store.SavePart(p);
        auto receive = [&](double q, double price) {
            RPartMove m = move(p.Id, q);
            m.Price = price;
            store.Receive(m);
        };
        const auto amountOf = [](int moveId) {
            // Quantity times price of one movement: negative for an issue, positive for a return.
            return ScalarValue(Database(), "select Quantity*Price from partfixs where Id=:Id", {DBParam("Id", moveId)}).toDouble();
        };
        // 10 at 2 plus 20 at 3.75 makes 20 + 75 = 95 for 30 units, an average of 3.1667.
        receive(10, 2);
        receive(20, 3.75);
        // 95 for 30: 3 of them are 9.50
        QCOMPARE(qRound(amountOf(store.Issue(move(p.Id, 3, m_lathe))) * 100), -950);
        // The return takes the lathe's price, 9.50 / 3 = 3.1667, which is 317 in cents; the stock
        // is then 28 worth 88.67 before 5 more at 1 arrive.
        QCOMPARE(qRound(amountOf(store.Return(move(p.Id, 1, m_lathe))) * 100), 317);
        receive(5, 1);
        // the rest, 93.67 for 33, goes out whole
        QCOMPARE(qRound(amountOf(store.Issue(move(p.Id, 33, m_lathe))) * 100), -9367);
        QCOMPARE(stored(p.Id), 0.0);
    }

    void partCodesAreRequiredAndUnique_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // A blank code counts as empty, so spaces alone are refused as a missing code.
        QTest::newRow("empty") << "  " << "请输入备件编号.";
        QTest::newRow("taken") << "U1" << "备件编号\"U1\"已经存在.";
        // The code is trimmed before the uniqueness check.
        QTest::newRow("taken with spaces") << " U1 " << "备件编号\"U1\"已经存在.";
    }
    void partCodesAreRequiredAndUnique()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        // U1 is created only for the first data row; later rows find it already in the database.
        if (count("select count(*) from parts where Code='U1'") == 0)
            newPart("U1");
        RPart p;
        p.Code = code;
        QCOMPARE(refused([&] { TPartStore().SavePart(p); }), message);
    }

    // Saving a part keeps its fields and never its stock; a part with movements stays.
    void saveAndDelete()
    {
        TPartStore store;
        RPart p;
        p.Code = "S1";
        p.PartName = "皮带";
        p.Place = "二号库";
        p.Price = 12.5;
        p.Str[3] = "自定义";
        p.Float[4] = 3;
        // The 99 is ignored on save: a new part starts with 0 in stock.
        p.Quantity = 99;
        p.Id = store.SavePart(p);
        RPart back;
        QVERIFY(TPartStore::FindPart(p.Id, back));
        QCOMPARE(back.Quantity, 0.0);
        QCOMPARE(back.Place, QString("二号库"));
        QCOMPARE(back.Str[3], QString("自定义"));
        QCOMPARE(back.Float[4], 3.0);
        store.Receive(move(p.Id, 4));
        p.PartName = "三角带";
        // Saving again after a receive keeps the 4 received, and the new name is stored.
        store.SavePart(p);
        QVERIFY(TPartStore::FindPart(p.Id, back));
        QCOMPARE(back.PartName, QString("三角带"));
        QCOMPARE(back.Quantity, 4.0);

        // A part with a movement cannot be deleted.
        QCOMPARE(refused([&] { store.DeletePart(p.Id); }), QString("备件\"S1\"已有收发或送修记录,不能删除."));
        const int empty = newPart("S2");
        store.DeletePart(empty);
        QVERIFY(!TPartStore::FindPart(empty, back));
        // A movement on a deleted part is refused.
        QCOMPARE(refused([&] { store.Receive(move(empty, 1)); }), QString("该备件已被删除."));
    }
};

QTEST_GUILESS_MAIN(TestPartStore)
#include "tst_partstore.moc"
