// engines: sqlite postgres
#include "dialogdriver.h"
#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "data/clientdataset.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/codepage.h"
#include "screens/dataexport.h"
#include "screens/dataexporterfrm.h"
#include "databasetest.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 设备编号 and 设备名称 with values that need care in each format.
class Sample : public TZwClientDataSet {
public:
    // The third argument of each AddField is the caption every expected output below shows in the
    // header row, and the fields keep this order there. CreateDataSet comes after all three fields
    // are added.
    Sample()
    {
        code = AddField(TFieldKind::String, "Code", "设备编号", true, 30);
        name = AddField(TFieldKind::WideString, "EqiName", "设备名称", true, 50);
        value = AddField(TFieldKind::Float, "OriginalValue", "原值", true);
        CreateDataSet();
    }
    // Appends one row and posts it. A null QVariant leaves OriginalValue empty, and each format
    // writes that as an empty cell.
    void add(const QString &c, const QString &n, const QVariant &v)
    {
        DataSet().Append();
        code->SetValue(c);
        name->SetValue(n);
        value->SetValue(v);
        DataSet().Post();
    }
    // These pointers form the column list handed to WriteDataExport, and their order there sets
    // the order of the columns in the file.
    TField *code, *name, *value;
};

// Returns the file's raw bytes. Tests either decode them with FromAnsi or compare two files byte
// for byte.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// m_dir holds every written file. Several tests reuse names in it, so a later write replaces an
// earlier one.
class TestDataExport : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Each row holds a whole expected file. Every line ends in \r\n, and every cell, the last one
    // included, is followed by its separator, so CSV lines end with a comma. The second record
    // shows how each format treats quotes and tabs: CSV wraps the cell and doubles each quote.
    // Text turns the tab into a space and keeps the quotes. HTML writes &quot; and keeps the tab.
    void writers_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("csv quotes what needs it")
            << int(TDataExportFormat::Csv)
            << "设备编号,设备名称,原值,\r\nA1,\"车床,数控\",12.5,\r\nA2,\"说\"\"明\"\"\tx\",,\r\n";
        QTest::newRow("text turns tabs and breaks into spaces")
            << int(TDataExportFormat::Text) << "设备编号\t设备名称\t原值\t\r\nA1\t车床,数控\t12.5\t\r\nA2\t说\"明\" x\t\t\r\n";
        QTest::newRow("html is escaped")
            << int(TDataExportFormat::Html)
            << "<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n<tr>\r\n"
               "<td nowrap>设备编号&nbsp;</td>\r\n<td nowrap>设备名称&nbsp;</td>\r\n<td nowrap>原值&nbsp;</td>\r\n</tr>\r\n"
               "<tr>\r\n<td nowrap>A1&nbsp;</td>\r\n<td nowrap>车床,数控&nbsp;</td>\r\n<td nowrap>12.5&nbsp;</td>\r\n</tr>\r\n"
               "<tr>\r\n<td nowrap>A2&nbsp;</td>\r\n<td nowrap>说&quot;明&quot;\tx&nbsp;</td>\r\n<td nowrap>&nbsp;</td>\r\n</tr>\r\n"
               "</table>\r\n</body>\r\n</html>\r\n";
    }
    // Both records are written into a file named "out" with no extension, so the format comes only
    // from the argument. The second record's null value gives an empty cell, or just &nbsp; in
    // HTML.
    void writers()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        Sample s;
        s.add("A1", "车床,数控", 12.5);
        s.add("A2", "说\"明\"\tx", QVariant());
        const QString file = m_dir.filePath("out");
        WriteDataExport(file, s.DataSet(), {s.code, s.name, s.value}, TDataExportFormat(format));
        // The file is decoded with FromAnsi before the comparison, so expected holds the decoded
        // text and not the bytes.
        QCOMPARE(FromAnsi(readAll(file)), expected);
    }

    // A text a spreadsheet program would run as a formula is written so that it shows as the
    // text; a number, negative ones included, stays a number.
    void csvTextsNeverRunAsFormulas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("line");
        // A text starting with =, +, - or @ gets an apostrophe in front. The numbers -5 and -0.5
        // are written bare, because they are numbers and not texts.
        QTest::newRow("equals") << "=1+2" << QVariant(-5) << "A1,'=1+2,-5,";
        QTest::newRow("plus") << "+86 10 1234" << QVariant(3) << "A1,'+86 10 1234,3,";
        QTest::newRow("minus") << "-车床" << QVariant(-0.5) << "A1,'-车床,-0.5,";
        QTest::newRow("at") << "@SUM(A1)" << QVariant() << "A1,'@SUM(A1),,";
        // A leading tab also counts. The cell becomes '\t=1 and is not quoted.
        QTest::newRow("tab") << "\t=1" << QVariant() << "A1,'\t=1,,";
        // The apostrophe is added first, and then the cell is quoted because it holds quotes, so
        // it ends up inside the quotes and each inner quote is doubled.
        QTest::newRow("formula that needs quotes") << "=HYPERLINK(\"http://x\",\"y\")" << QVariant()
                                                   << "A1,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",,";
        // Only the first character decides. Here - and = sit inside the text, so nothing is added.
        QTest::newRow("sign inside the text") << "A-1=2" << QVariant(1) << "A1,A-1=2,1,";
    }
    void csvTextsNeverRunAsFormulas()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, line);
        Sample s;
        s.add("A1", name, value);
        const QString file = m_dir.filePath("formula.csv");
        WriteDataExport(file, s.DataSet(), {s.code, s.name, s.value}, TDataExportFormat::Csv);
        // The file must be exactly the header line plus this one line, each ended by \r\n.
        QCOMPARE(FromAnsi(readAll(file)), QStringLiteral("设备编号,设备名称,原值,\r\n") + line + QStringLiteral("\r\n"));
    }

    // The Excel format writes the very bytes of the Text format. With no rows, only the header
    // line is written.
    void spreadsheetIsTheTextFormatAndEmptySetWritesHeader()
    {
        Sample s;
        s.add("A1", "车床", 1);
        WriteDataExport(m_dir.filePath("a.txt"), s.DataSet(), {s.code, s.name}, TDataExportFormat::Text);
        WriteDataExport(m_dir.filePath("a.xls"), s.DataSet(), {s.code, s.name}, TDataExportFormat::Excel);
        // This compares the raw bytes without decoding them.
        QCOMPARE(readAll(m_dir.filePath("a.xls")), readAll(m_dir.filePath("a.txt")));
        Sample empty;
        WriteDataExport(m_dir.filePath("e.csv"), empty.DataSet(), {empty.code, empty.name}, TDataExportFormat::Csv);
        // With zero records, the header is still written, ending in its trailing comma.
        QCOMPARE(FromAnsi(readAll(m_dir.filePath("e.csv"))), QString("设备编号,设备名称,\r\n"));
    }

    void unwritableFileFails()
    {
        Sample s;
        // The sample has no rows, so the throw can only come from creating a file in a directory
        // that does not exist.
        QVERIFY_THROWS_EXCEPTION(Exception, WriteDataExport("/nonexistent/dir/x.csv", s.DataSet(), {s.code}, TDataExportFormat::Csv));
    }

    void wizardChoosesColumns()
    {
        Sample s;
        TDataExporterFrm w(nullptr, &s.DataSet());
        // SetSelectedFields takes captions separated by \r\n. It drops "nobody", which matches no
        // field, and keeps the given order rather than the field order. SelectedFields ends each
        // caption with \r\n.
        w.SetSelectedFields("设备名称\r\nnobody\r\n设备编号\r\n");
        QCOMPARE(w.SelectedFields(), QString("设备名称\r\n设备编号\r\n"));
        // Of the three fields, two are chosen, so one stays available.
        QCOMPARE(w.AvailableList()->count(), 1);
        // removing puts the column at the end of the available list
        w.ChosenList()->setCurrentRow(0);
        w.ChosenList()->currentItem()->setSelected(true);
        // The remove button is found by its caption "< ", trailing space included. If no button
        // matched, nothing would be clicked and the checks below would fail.
        for (auto *b : w.findChildren<QPushButton *>())
            if (b->text() == "< ")
                b->click();
        // The removed caption is appended after the others rather than put back in its old place.
        QCOMPARE(w.AvailableList()->item(w.AvailableList()->count() - 1)->text(), QString("设备名称"));
        QCOMPARE(w.SelectedFields(), QString("设备编号\r\n"));
    }

    void wizardFormatAndValidation()
    {
        Sample s;
        s.add("A1", "车床", 1);
        TDataExporterFrm w(nullptr, &s.DataSet());
        w.FormatBox()->setCurrentIndex(3);
        // With the file box empty, choosing a format does not invent a file name.
        QCOMPARE(w.FileEdit()->text(), QString());
        w.FileEdit()->setText("/tmp/out.txt");
        w.FormatBox()->setCurrentIndex(3);
        w.FormatBox()->setCurrentIndex(0);
        w.FormatBox()->setCurrentIndex(3);
        // Going from format 0 back to index 3 swapped the extension from .txt to .csv. Index 3 is
        // the CSV format in this and the tests below.
        QCOMPARE(w.FileEdit()->text(), QString("/tmp/out.csv"));

        TDataExporterFrm v(nullptr, &s.DataSet());
        // On page 1, Next checks in a fixed order: chosen columns, then format, then file. It
        // stops at the first one missing with one message and leaves the wizard open.
        v.ShowPage(1);
        v.NextBtn()->click();
        QCOMPARE(m_boxes.texts(), QStringList({"没有选择任何要导出的列,请返回上一步并选择."}));
        v.SetSelectedFields("设备编号");
        v.NextBtn()->click();
        QCOMPARE(m_boxes.texts().last(), QString("必须指定要导出的格式."));
        v.FormatBox()->setCurrentIndex(3);
        v.NextBtn()->click();
        QCOMPARE(m_boxes.texts().last(), QString("必须指定要导出的文件位置."));
        v.FileEdit()->setText(m_dir.filePath("v.csv"));
        m_boxes.answer = false; // do not open the written file
        v.NextBtn()->click();
        // The count in the message is the number of records written, here the single row A1.
        QCOMPARE(m_boxes.texts().last(), QString("\r\n数据导出成功,共 1条记录,是否现在就打开?    "));
        QCOMPARE(v.result(), int(QDialog::Accepted));
        QCOMPARE(FromAnsi(readAll(m_dir.filePath("v.csv"))), QString("设备编号,\r\nA1,\r\n"));

        // an existing file: Yes or No, and No keeps the file and the wizard
        s.add("A2", "铣床", 2);
        TDataExporterFrm again(nullptr, &s.DataSet());
        again.SetSelectedFields("设备编号");
        again.ShowPage(1);
        again.FormatBox()->setCurrentIndex(3);
        again.FileEdit()->setText(m_dir.filePath("v.csv"));
        // The recorder is cleared so that shown[0] is the overwrite question.
        m_boxes.clear();
        // The queued answers are used in turn, one per box, and this one answers No to the
        // overwrite question.
        m_boxes.answers = {MessageBoxes::Answer::No};
        again.NextBtn()->click();
        QCOMPARE(m_boxes.shown.size(), 1);
        QCOMPARE(m_boxes.shown[0].text, QString("\r\n该文件已经存在,是否继续执行并覆盖文件?"));
        QCOMPARE(m_boxes.shown[0].buttons, MessageBoxes::Buttons::YesNo);
        QCOMPARE(m_boxes.shown[0].kind, MessageBoxes::Kind::Warning);
        QVERIFY(again.result() != int(QDialog::Accepted));
        // After No, the file still holds only A1, although the set now has A2.
        QCOMPARE(FromAnsi(readAll(m_dir.filePath("v.csv"))), QString("设备编号,\r\nA1,\r\n"));
        // Yes allows the overwrite. Cancel answers the following open-file question, so nothing is
        // opened, yet the dialog is accepted and the file gets both rows.
        m_boxes.answers = {MessageBoxes::Answer::Yes, MessageBoxes::Answer::Cancel};
        again.NextBtn()->click();
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(FromAnsi(readAll(m_dir.filePath("v.csv"))), QString("设备编号,\r\nA1,\r\nA2,\r\n"));
        // m_boxes lives on the test object, so its default answer is set back before the next
        // test.
        m_boxes.answer = true;
    }

    void exportRemembersTheChoice()
    {
        // Recreating the database starts the stored choice empty. The operator is loaded before
        // the first export.
        m_db->Recreate();
        CurrentOperator().Load("sa");
        Sample s;
        const QString file = m_dir.filePath("r.csv");
        // DialogDriver runs this step when ExportDataSet shows its dialog, and the cast relies on
        // that dialog being the export wizard. The answer is set to false before Next, so the
        // success box declines to open the file.
        DialogDriver first({[&](QDialog *d) {
            auto *w = static_cast<TDataExporterFrm *>(d);
            // This list has no trailing \r\n, but the stored value below gains one.
            w->SetSelectedFields("设备名称\r\n设备编号");
            w->FormatBox()->setCurrentIndex(3);
            w->FileEdit()->setText(file);
            m_boxes.answer = false;
            w->ShowPage(1);
            w->NextBtn()->click();
        }});
        ExportDataSet(&s.DataSet(), nullptr);
        QCOMPARE(KeyValue().GetValue(KeyValueKey::ExportFields).toString(), QString("设备名称\r\n设备编号\r\n"));
        QString seen;
        // The second wizard opens already holding the stored choice. Rejecting it leaves the
        // stored value as it was.
        DialogDriver second({[&](QDialog *d) {
            seen = static_cast<TDataExporterFrm *>(d)->SelectedFields();
            d->reject();
        }});
        ExportDataSet(&s.DataSet(), nullptr);
        QCOMPARE(seen, QString("设备名称\r\n设备编号\r\n"));
        QCOMPARE(KeyValue().GetValue(KeyValueKey::ExportFields).toString(), QString("设备名称\r\n设备编号\r\n"));
        m_boxes.answer = true;
    }
};

QTEST_MAIN(TestDataExport)
#include "tst_dataexport.moc"
