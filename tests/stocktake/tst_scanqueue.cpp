#include "stocktake/scanedit.h"

#include <QtTest>

// Codes wait in line and are handled in the order they came; one the database did not take
// stays first in line and is tried again, before the codes behind it.
class tst_ScanQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedCodeIsTriedAgainInOrder()
    {
        QStringList handled;
        int refusals = 1;
        TScanQueue *queue = nullptr;
        TScanQueue q([&](const QString &code) {
            if (code == QLatin1String("B") && refusals-- > 0)
                return false;
            handled << code;
            // a code arriving while one is handled joins the line
            if (code == QLatin1String("A"))
                queue->Add(QStringLiteral("D"));
            return true;
        });
        queue = &q;
        q.Add(QStringList{"A", "B", "C"});
        q.Drain();
        QCOMPARE(handled, QStringList({"A"}));
        QCOMPARE(q.Pending(), 3);
        q.Drain();
        QCOMPARE(handled, QStringList({"A", "B", "C", "D"}));
        QCOMPARE(q.Pending(), 0);

        // left alone, the queue tries a refused code again by itself
        handled.clear();
        refusals = 1;
        q.Add(QStringList{"B", "E"});
        QTRY_COMPARE_WITH_TIMEOUT(handled, QStringList({"B", "E"}), 30000);
        QCOMPARE(q.Pending(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ScanQueue)
#include "tst_scanqueue.moc"
