/*
 * Checks TSortKeys, which takes one key per column for each row, with EndRow closing the row, and
 * returns from StableOrder the row indices in sorted order. Clear is called with the row count
 * before any keys are added. Random rows with null, byte-text and number keys are checked against
 * a plain stable comparison sort. Collated texts are checked against fixed orders for zh_CN, in
 * both directions. The program's own collator must give one order whatever the system language;
 * the test binary starts itself once for each language to check this.
 */
#include "data/sortkeys.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <optional>
#include <random>

namespace {
// An empty optional stands for a null key.
struct Row {
    std::optional<QByteArray> text;
    std::optional<double> number;
};

// The meaning of a sort: nulls first, numbers by value, texts by their bytes (shorter first
// on a shared beginning), each key reversed when descending, ties in the original order.
std::vector<uint32_t> expectedOrder(const std::vector<Row> &rows, bool textDesc, bool numberDesc)
{
    // Null sorts before any text: with a null and b "a" the result is 0 - 1 = -1, and two nulls
    // tie; texts compare bytewise, so "a" comes before "ab".
    auto cmpText = [](const Row &a, const Row &b) {
        if (!a.text || !b.text)
            return int(bool(a.text)) - int(bool(b.text));
        return a.text->compare(*b.text) < 0 ? -1 : (*a.text == *b.text ? 0 : 1);
    };
    // 0.0 and -0.0 are neither less nor greater than each other, so they tie and keep their input
    // order.
    auto cmpNumber = [](const Row &a, const Row &b) {
        if (!a.number || !b.number)
            return int(bool(a.number)) - int(bool(b.number));
        return *a.number < *b.number ? -1 : (*a.number > *b.number ? 1 : 0);
    };
    // Starting from the identity order lets stable_sort keep the input order among rows that tie
    // on both keys.
    std::vector<uint32_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    // Text decides first and number only breaks text ties; descending flips each comparison, so
    // nulls move to the end too.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        int c = cmpText(rows[a], rows[b]);
        if (c != 0)
            return textDesc ? c > 0 : c < 0;
        c = cmpNumber(rows[a], rows[b]);
        return numberDesc ? c > 0 : c < 0;
    });
    return order;
}
} // namespace

class TestSortKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case sets the row count, the number of distinct picks that texts and numbers come from,
    // and the direction of each key.
    void matchesAComparisonSort_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<bool>("textDesc");
        QTest::addColumn<bool>("numberDesc");
        QTest::newRow("empty") << 0 << 1 << false << false;
        QTest::newRow("one row") << 1 << 1 << true << false;
        QTest::newRow("below a radix pass") << 31 << 5 << false << true;
        QTest::newRow("few distinct, many equal") << 5000 << 6 << false << false;
        QTest::newRow("few distinct, descending") << 5000 << 6 << true << true;
        QTest::newRow("mostly distinct") << 5000 << 4000 << true << false;
    }
    void matchesAComparisonSort()
    {
        QFETCH(int, rows);
        QFETCH(int, distinct);
        QFETCH(bool, textDesc);
        QFETCH(bool, numberDesc);
        // texts that begin one another, hold zero bytes or UTF-8; numbers of both signs and -0
        const QByteArray stems[] = {"", "a", "ab", QByteArray("a\0b", 3), QByteArray("a\0", 2), "台式计算机", "台式", "\xff"};
        // Seeding from rows and distinct gives each case the same data on every run.
        std::mt19937 rng(uint32_t(rows * 31 + distinct));
        std::vector<Row> data(static_cast<size_t>(rows));
        for (Row &r : data) {
            // Pick 13 gives stems[5] followed by "1"; about one row in ten has a null text and one
            // in seven a null number.
            const int pick = int(rng() % uint32_t(distinct));
            if (rng() % 10 != 0)
                r.text = stems[pick % 8] + QByteArray::number(pick / 8);
            if (rng() % 7 != 0) {
                const double values[] = {0.0, -0.0, -1.5, 2.0, -1e300, 1e300, 3.25};
                // The number depends on a fresh random draw as well as the pick, so rows with the
                // same text often differ in number and the second key gets tested.
                r.number = values[rng() % 7] * ((pick % 3) + 1);
            }
        }
        TSortKeys keys;
        // a sort before leaves nothing behind
        keys.AddText("zz", false);
        keys.EndRow();
        keys.StableOrder();
        keys.Clear(rows);
        // Every row adds its keys in the same column order, and a null key still carries its
        // column's direction.
        for (const Row &r : data) {
            if (r.text)
                keys.AddText(*r.text, textDesc);
            else
                keys.AddNull(textDesc);
            if (r.number)
                keys.AddNumber(*r.number, numberDesc);
            else
                keys.AddNull(numberDesc);
            keys.EndRow();
        }
        QCOMPARE(keys.StableOrder(), expectedOrder(data, textDesc, numberDesc));
    }

    // Texts in the order of the Chinese (China) collation, given in another order.
    void collatedOrder_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("Hanzi by pinyin") << QStringList{"钻床", "车床", "铣床", "磨床"} << QStringList{"车床", "磨床", "铣床", "钻床"};
        QTest::newRow("case only breaks ties") << QStringList{"Z10", "a01", "B2", "A01"} << QStringList{"a01", "A01", "B2", "Z10"};
        QTest::newRow("digits by value") << QStringList{"设备10", "设备9", "设备100", "设备2"}
                                         << QStringList{"设备2", "设备9", "设备10", "设备100"};
        QTest::newRow("empty, digits and Latin before Hanzi") << QStringList{"lathe", "车床", "", "CNC", "3号机"}
                                                              << QStringList{"", "3号机", "CNC", "lathe", "车床"};
        QTest::newRow("mixed case and Hanzi") << QStringList{"钻床", "abc", "变压器", "ABC", "Zebra", "阿", "b"}
                                              << QStringList{"abc", "ABC", "b", "Zebra", "阿", "变压器", "钻床"};
        QTest::newRow("a Latin prefix before a Hanzi one") << QStringList{"车床A", "X光机", "车床a", "2#车床", "10#车床"}
                                                           << QStringList{"2#车床", "10#车床", "X光机", "车床a", "车床A"};
        QTest::newRow("a text before its longer forms") << QStringList{"台式计算机", "台式", "台"}
                                                        << QStringList{"台", "台式", "台式计算机"};
    }
    // The expected order must have no ties, because descending is checked as its exact reverse.
    void collatedOrder()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, ordered);
        TCollator collator(QStringLiteral("zh_CN"));
        for (const bool descending : {false, true}) {
            TSortKeys keys;
            keys.Clear(int(given.size()));
            for (const QString &text : given) {
                // Texts go in as UTF-8 bytes; StableOrder returns indices into given.
                keys.AddCollatedText(text.toUtf8(), collator, descending);
                keys.EndRow();
            }
            QStringList result;
            for (const uint32_t row : keys.StableOrder())
                result << given[qsizetype(row)];
            QStringList expected = ordered;
            if (descending)
                std::reverse(expected.begin(), expected.end());
            QCOMPARE(result, expected);
        }
    }

    // The program's own order, whatever the system's language: each language runs this test's
    // programOrder in a process of its own, started under it as the program would be.
    void programOrderUnderSystemLanguages_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("English (US)") << "en_US.UTF-8" << "en_US";
        QTest::newRow("German") << "de_DE.UTF-8" << "de_DE";
        QTest::newRow("Chinese") << "zh_CN.UTF-8" << "zh_CN";
        QTest::newRow("none (C)") << "C.UTF-8" << "C";
    }
    // The child runs only programOrder, with LC_ALL and LANG set to the language. Its standard
    // output becomes the failure message, and the 60 s wait keeps a hung child from blocking the
    // run.
    void programOrderUnderSystemLanguages()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        env.insert(QStringLiteral("TAVLO_TEST_SYSTEM_LOCALE"), name);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("programOrder")});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAllStandardOutput().constData());
    }
    // In a child, this first checks that Qt sees the language set by the parent. Run directly, it
    // checks the order under the current language only.
    void programOrder()
    {
        if (qEnvironmentVariableIsSet("TAVLO_TEST_SYSTEM_LOCALE"))
            QCOMPARE(QLocale::system().name(), qEnvironmentVariable("TAVLO_TEST_SYSTEM_LOCALE"));
        const QStringList given{"磨床", "车床", "钻床", "铣床", "阿", "lathe", "CNC", "2号"};
        // The expected order is digits, then Latin, then Hanzi by pinyin, which matches the zh_CN
        // order checked above.
        const QStringList ordered{"2号", "CNC", "lathe", "阿", "车床", "磨床", "铣床", "钻床"};
        TCollator &collator = TCollator::Program();
        TSortKeys keys;
        keys.Clear(int(given.size()));
        for (const QString &text : given) {
            keys.AddCollatedText(text.toUtf8(), collator, false);
            keys.EndRow();
        }
        QStringList result;
        for (const uint32_t row : keys.StableOrder())
            result << given[qsizetype(row)];
        QCOMPARE(result, ordered);
    }
};

// No GUI is needed; the binary path from QCoreApplication is what the children are started from.
QTEST_GUILESS_MAIN(TestSortKeys)
#include "tst_sortkeys.moc"
