#include "data/changenotes.h"

#include <QTest>

// The notes of a transaction's changes, as the other workstations read them back.
class TestChangeNotes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every id comes back once, from notes short enough for the server's messages; a table
    // with more rows than are worth naming says "every row".
    void notesReadBack()
    {
        TChangeNotes notes;
        QList<qint64> many;
        for (qint64 i = 0; i < TChangeNotes::MostIds; ++i) {
            many << 1000000000000000 + i;
            notes.Add("Equipments", many.last());
        }
        notes.Add("equipments", many.first());
        for (int i = 0; i <= TChangeNotes::MostIds; ++i)
            notes.Add("move", i);
        const QStringList texts = notes.Take();
        QVERIFY(notes.IsEmpty());
        QList<qint64> read;
        QStringList tables;
        for (const QString &text : texts) {
            QVERIFY2(text.toUtf8().size() < 8000, qPrintable(QString::number(text.size())));
            const TChangeNotes::RNote note = TChangeNotes::Parse(text);
            tables << note.Table;
            if (note.Table == "equipments")
                read << note.Ids;
            else
                QVERIFY(note.Ids.isEmpty());
        }
        QCOMPARE(read, many);
        QVERIFY(tables.count("equipments") > 1);
        QCOMPARE(tables.count("move"), 1);
    }

    // A table emptied is one note for every row, whatever rows of it were noted besides.
    void wholeTableIsOneNote()
    {
        TChangeNotes notes;
        notes.Add("move", 7);
        notes.AddTable("Move");
        notes.Add("repair", 3);
        QCOMPARE(notes.Take(), QStringList({"move:*", "repair:3"}));
        QVERIFY(notes.IsEmpty());
    }

    void parseRefusesOtherTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no table") << ":1,2";
        QTest::newRow("no rows") << "move:";
        QTest::newRow("not a number") << "move:1,x";
        QTest::newRow("no colon") << "move";
    }
    void parseRefusesOtherTexts()
    {
        QFETCH(QString, text);
        QVERIFY(TChangeNotes::Parse(text).Table.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestChangeNotes)
#include "tst_changenotes.moc"
