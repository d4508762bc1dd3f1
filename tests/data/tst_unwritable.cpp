#include "data/unwritable.h"

#include <QTest>

// A failed statement that means the database can no longer be written is told by what happened;
// any other failure is not taken for one.
class TestUnwritable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reasons_data()
    {
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("embedded, read-only file") << "attempt to write a readonly database" << "数据库文件或它所在的介质已变为只读";
        QTest::newRow("embedded, disk full") << "database or disk is full" << "磁盘已满";
        QTest::newRow("embedded, disk failing") << "disk I/O error" << "磁盘读写出错";
        QTest::newRow("server, disk full") << "ERROR:  could not extend file \"base/16384/16402\": No space left on device\n(53100)"
                                          << "磁盘已满";
        QTest::newRow("server, read-only") << "ERROR:  cannot execute UPDATE in a read-only transaction\n(25006)" << "数据库服务器已转为只读";
        QTest::newRow("a duplicate key") << "UNIQUE constraint failed: equipments.Id" << "";
        QTest::newRow("a lock") << "database is locked" << "";
    }
    void reasons()
    {
        QFETCH(QString, engineText);
        QFETCH(QString, reason);
        QCOMPARE(UnwritableReason(engineText), reason);
    }
};

QTEST_MAIN(TestUnwritable)
#include "tst_unwritable.moc"
