#include "stocktake/codeindex.h"

#include <QtTest>
#include <map>

// Every text is found at its first position, alone or among many looked up together, and
// equal texts follow one another in their order; a table this full has its texts crowding one
// another's slots.
class tst_CodeIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsEveryText()
    {
        std::vector<QString> texts;
        for (int i = 0; i < 3000; ++i)
            texts.push_back(i % 7 == 6 ? QString() : QStringLiteral("E%1").arg(i % 1000));
        const TCodeIndex index(texts);
        std::map<QString, std::vector<int>> expected;
        for (int i = 0; i < int(texts.size()); ++i)
            if (!texts[size_t(i)].isEmpty())
                expected[texts[size_t(i)]].push_back(i);

        std::vector<QString> asked = {QStringLiteral("E999"), QString(), QStringLiteral("X1"), QStringLiteral("e5")};
        for (const auto &[text, positions] : expected) {
            asked.push_back(text);
            QCOMPARE(index.First(text), positions.front());
            std::vector<int> chain;
            for (int p = index.First(text); p >= 0; p = index.Next(p))
                chain.push_back(p);
            QCOMPARE(chain, positions);
        }
        const std::vector<int> first = index.First(asked);
        QCOMPARE(first.size(), asked.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            const auto it = expected.find(asked[i]);
            QCOMPARE(first[i], it == expected.end() ? -1 : it->second.front());
            QCOMPARE(index.First(asked[i]), first[i]);
        }
        QCOMPARE(TCodeIndex().First(QStringLiteral("E1")), -1);
        QCOMPARE(TCodeIndex().First(asked), std::vector<int>(asked.size(), -1));
    }
};

QTEST_GUILESS_MAIN(tst_CodeIndex)
#include "tst_codeindex.moc"
