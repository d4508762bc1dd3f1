// engines: sqlite postgres
#include "admin/operator.h"
#include "data/errors.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/eqicolumns.h"
#include "ledger/equipmentimport.h"
#include "ledger/equipmentset.h"
#include "ledger/fieldcaptions.h"
#include "databasetest.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Converts each cell through TEquipmentImport::CellText, so expectations are compared against the
// same text the import itself derives from a cell, such as a date serial number or a stored
// formula result, rather than QVariant's own conversion.
QStringList texts(const QVariantList &cells)
{
    QStringList out;
    for (const QVariant &c : cells)
        out << TEquipmentImport::CellText(c);
    return out;
}

// Gives one text list per data row in file order, with the title row left out. A row keeps only
// the cells the reader gave it, so the xlsx test's second row comes back with two entries instead
// of five.
QList<QStringList> rowsOf(const TImportTable &t)
{
    QList<QStringList> out;
    for (const TImportRow &r : t.Rows)
        out << texts(r.Cells());
    return out;
}

// The stored equipment as "Code|EqiName|UseDeptId" lines in code order.
QStringList stored()
{
    QStringList out;
    // Ordering by Code keeps the list stable across engines. A null UseDeptId turns into an empty
    // text, which is why stored equipment without a department reads as "B1|分厂的车床|".
    auto q = Database().OpenQuery("select Code, EqiName, UseDeptId from equipments order by Code", {});
    while (q->next())
        out << q->value(0).toString() + "|" + q->value(1).toString() + "|" + q->value(2).toString();
    return out;
}

// A workbook written part by part, for what a spreadsheet program would not write: the sheet's
// cells as XML, the shared strings given.
void writeWorkbook(const QString &path, const QByteArray &sheetData, const QList<QByteArray> &shared)
{
    // Shared strings are addressed by position: a cell with t="s" and <v>1</v> takes the second
    // entry. The texts go in as they are, so callers pass nothing that contains XML markup.
    QByteArray strings = "<sst>";
    for (const QByteArray &s : shared)
        strings += "<si><t>" + s + "</t></si>";
    strings += "</sst>";
    // The workbook lists one sheet named 设备, and its cells are written at
    // xl/worksheets/sheet1.xml.
    const QList<std::pair<const char *, QByteArray>> parts = {
        {"xl/workbook.xml", "<workbook><sheets><sheet name=\"设备\"/></sheets></workbook>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    // APPEND_STATUS_CREATE starts a new archive, which is why xlsxTextBeyondBounds removes any
    // earlier file at the same path first.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, bytes] : parts) {
        zip_fileinfo info{};
        // Deflate at level 9 packs long runs of one repeated character into very little, so a
        // large unpacked text still gives a small file.
        zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// The argument is pasted into the SQL as is, so a caller may append a where clause, as in
// count("equipments where FixPlace is null ...").
int count(const QString &table)
{
    auto q = Database().OpenQuery("select count(*) from " + table, {});
    q->next();
    return q->value(0).toInt();
}

} // namespace

class TestEquipmentImport : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Opening WriteOnly truncates, so a name reused across data rows, such as "in.csv", always
    // holds only the current row's bytes. The file is closed when f goes out of scope, before the
    // path is returned.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Existing and CreateDepartments are set after AutoMap and before Check because Check is where
    // they decide each row's result. duplicateCodesAndPrefix gets different reasons for the same
    // text under Skip and under Update.
    static TEquipmentImport checked(const QString &csv, TEquipmentImport::TExisting existing = TEquipmentImport::TExisting::Skip,
                                    bool createDepts = false)
    {
        TEquipmentImport imp(ParseCsvText(csv));
        imp.AutoMap();
        imp.Existing = existing;
        imp.CreateDepartments = createDepts;
        imp.Check();
        return imp;
    }

    // Gives one reason text per checked row, empty for a good row, so position i in the list
    // matches data row i.
    static QStringList problems(const TEquipmentImport &imp)
    {
        QStringList out;
        for (const auto &c : imp.Checked())
            out << c.Reasons();
        return out;
    }

    // Stores a record directly, without the import, with status 在用. writesAllGoodRowsOnce relies
    // on that status surviving an update from a file that has no status column.
    static void store(const QString &code, const QString &name)
    {
        REquipment rec;
        rec.Code = code;
        rec.EqiName = name;
        rec.Status = "在用";
        QVERIFY(TEquipmentCustomSet::StoreRec(rec));
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // Loads the operator once for the whole run. init only resets the data rights, not the
        // operator.
        CurrentOperator().Load("sa");
    }
    void init()
    {
        DatabaseTest::init();
        // Every test starts with no equipment and the same five departments: tops 01 总厂 and 02 分厂,
        // each with a child 机修车间 (0100, 0200), plus 0201 仓库 under 02.
        Database().Execute("delete from equipments");
        Database().Execute("delete from department");
        for (const auto &[code, name] : {std::pair{"01", "总厂"}, {"0100", "机修车间"}, {"02", "分厂"}, {"0200", "机修车间"}, {"0201", "仓库"}})
            Database().Execute("insert into department(Code,Name) values(:Code,:Name)", {DBParam("Code", code), DBParam("Name", name)});
        // Reloads the cached department list so it sees the rows just inserted.
        DeptList().Load();
        // Clears any code prefix or department restriction set by an earlier test.
        DataRights() = TDataRights();
    }

    void csvVariants_data()
    {
        // Every variant has the same two titles and a single data row, apart from the quoting
        // cases.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QStringList>>("rows");
        const QStringList titles{"设备编号", "设备名称"};
        QTest::newRow("utf-8 with mark, CR LF") << QByteArray("\xEF\xBB\xBF设备编号,设备名称\r\nA1,车床\r\n") << titles
                                                 << QList<QStringList>{{"A1", "车床"}};
        // With semicolons as the separator, the comma inside "车床, 大" stays part of the value.
        QTest::newRow("utf-8 without mark, semicolons") << QByteArray("设备编号;设备名称\nA1;车床, 大\n") << titles
                                                        << QList<QStringList>{{"A1", "车床, 大"}};
        QTest::newRow("code page 936, tabs")
            << QStringEncoder("GBK").encode(QString("设备编号\t设备名称\r\nA1\t铣床\r\n")).operator QByteArray() << titles
            << QList<QStringList>{{"A1", "铣床"}};
        // The 30 bytes are the 15 UTF-16 units of the text (4+1+4+1+2+1+2), without the
        // terminating zero, so the file has no last line break.
        QTest::newRow("utf-16 with mark") << (QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"设备编号\t设备名称\nA1\t钻床"), 30))
                                          << titles << QList<QStringList>{{"A1", "钻床"}};
        // Doubled quotes become one quote, a quoted CR LF stays in the value, the empty line and
        // the line holding only "," are dropped, and the unquoted "  空格  " is trimmed to 空格.
        QTest::newRow("quotes, line breaks inside, blank rows left out")
            << QByteArray("设备编号,设备名称\n\"A,1\",\"说\"\"明\"\"\r\n第二行\"\n\n,\nA2,  空格  \n") << titles
            << QList<QStringList>{{"A,1", "说\"明\"\r\n第二行"}, {"A2", "空格"}};
        // Blanks outside the quotes are dropped and the text after the closing quote is kept, so `
        // "A1" 号` gives "A1 号". The final "A2," with no line break still ends in an empty cell.
        QTest::newRow("blanks around quotes, a quote inside a plain value, no last line break")
            << QByteArray("设备编号,设备名称\n  \"A1\" 号,a\"b\nA2,") << titles << QList<QStringList>{{"A1 号", "a\"b"}, {"A2", ""}};
    }
    void csvVariants()
    {
        QFETCH(QByteArray, bytes);
        const TImportTable t = ReadImportFile(file("in.csv", bytes));
        QTEST(t.Titles, "titles");
        QTEST(rowsOf(t), "rows");
        QCOMPARE(t.Rows.first().Line, 2);
    }

    void xlsxCellsAndSheets()
    {
        const QString path = m_dir.filePath("book.xlsx");
        lxw_workbook *wb = workbook_new(path.toUtf8().constData());
        // The first sheet holds no equipment, so reading the workbook without naming a sheet must
        // fail, as the end of this test checks.
        lxw_worksheet *first = workbook_add_worksheet(wb, "说明");
        worksheet_write_string(first, 0, 0, "这一页不是设备", nullptr);
        lxw_worksheet *ws = workbook_add_worksheet(wb, "设备");
        lxw_format *dateFmt = workbook_add_format(wb);
        format_set_num_format(dateFmt, "yyyy-mm-dd");
        const char *titles[] = {"设备编号", "设备名称", "购置日期", "重量(kg)", "备注"};
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(ws, 0, c, titles[c], nullptr);
        worksheet_write_number(ws, 1, 0, 1001, nullptr);
        worksheet_write_string(ws, 1, 1, "车床", nullptr);
        lxw_datetime when = {2021, 3, 15, 0, 0, 0};
        worksheet_write_datetime(ws, 1, 2, &when, dateFmt);
        // The formula is written with its cached result 2.5, and that result is what the reader
        // returns.
        worksheet_write_formula_num(ws, 1, 3, "=2*1.25", nullptr, 2.5);
        // Merges E2:E3, rows 1 to 2 of column 4, and gives the range one value.
        worksheet_merge_range(ws, 1, 4, 2, 4, "合并的格", nullptr);
        worksheet_write_string(ws, 2, 1, "铣床", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        QCOMPARE(XlsxSheetNames(path), QStringList({"说明", "设备"}));
        const TImportTable t = ReadImportFile(path, "设备");
        QCOMPARE(t.Titles, QStringList(titles, titles + 5));
        // merged cells keep their value in the first cell only; formulas give their stored result
        QCOMPARE(rowsOf(t), QList<QStringList>({{"1001", "车床", "44270", "2.5", "合并的格"}, {"", "铣床"}}));

        TEquipmentImport imp(t);
        imp.AutoMap();
        imp.Check();
        QCOMPARE(imp.BadCount(), 0);
        QCOMPARE(imp.Record(0).Code, QString("1001"));
        QCOMPARE(imp.Record(0).BuyDate.toDateTime(), QDateTime(QDate(2021, 3, 15), QTime(0, 0)));
        QCOMPARE(imp.Record(0).Weight.toDouble(), 2.5);
        // without a choice the first sheet is read, and it has titles only
        QVERIFY_THROWS_EXCEPTION(Exception, ReadXlsxFile(path));
    }

    void xlsxInlineStrings()
    {
        const QString path = m_dir.filePath("inline.xlsx");
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &options);
        // A null sheet name gives the default name; the reader without a sheet argument takes this
        // only sheet. In constant-memory mode the library writes strings inline instead of using
        // the shared-string table.
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "设备名称", nullptr);
        worksheet_write_string(ws, 1, 0, "内联的文字", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        QCOMPARE(rowsOf(ReadXlsxFile(path)), QList<QStringList>({{"内联的文字"}}));
    }

    void badFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives a file name whose extension selects the reader, and a text the error
        // message must contain.
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "e.csv" << QByteArray() << "是空的";
        QTest::newRow("blank lines") << "b.csv" << QByteArray("\r\n\r\n") << "没有任何数据";
        QTest::newRow("titles only") << "t.csv" << QByteArray("设备编号,设备名称\r\n") << "只有标题行";
        QTest::newRow("repeated titles") << "r.csv" << QByteArray("设备名称,备注,设备名称\nA,B,C\n") << "重复出现在第 1 列和第 3 列";
        // 65535 commas make 65536 title columns, against the limit of 1024.
        QTest::newRow("65536 columns") << "w.csv" << (QByteArray("设备名称") + QByteArray(65535, ',') + "\nA\n") << "最多只能导入 1024 列";
        QTest::newRow("binary") << "g.csv" << QByteArray("\x01\x02\x00\xFF\xFE\x00garbage", 12) << "不是文本文件";
        // The name ends in .xlsx, but the bytes are those the row name gives for the older format,
        // so the message names Excel 97-2003.
        QTest::newRow("old .xls") << "o.xlsx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12) << "Excel 97-2003";
        QTest::newRow("broken zip") << "z.xlsx" << QByteArray("PK\x03\x04 not really a zip") << "不是有效的 Excel 工作簿";
        QTest::newRow("open quote") << "q.csv" << QByteArray("设备名称\n\"A\n") << "引号没有结束";
    }
    void badFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            ReadImportFile(file(name, bytes));
            QFAIL("read without complaint");
        } catch (const Exception &e) {
            // Only part of the message is matched, leaving room for the file name and other detail
            // around it.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void xlsxTextBeyondBounds_data()
    {
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("message");
        // a file of some 75 KB that unpacks to one text of 50 MB used by 2,000 cells
        QTest::newRow("one cell's text") << 50'000'000 << 2000 << "超过了单元格 32767 个字符的上限";
        // Each cell stays at the 32767 per-cell limit, but 2100 cells × 32767 = 68,810,700
        // one-byte characters, which is over 64 MB.
        QTest::newRow("text of all cells") << 32767 << 2100 << "文本超过了 64 MB";
    }
    // Memory stays within the text a file of the size limit carries: a text longer than a cell
    // holds, or more text in all than that, is refused with the file's name.
    void xlsxTextBeyondBounds()
    {
        QFETCH(int, chars);
        QFETCH(int, cells);
        QFETCH(QString, message);
        // Row 1 is the title 备注 from shared string 0. Every later row points at string 1, the long
        // text, so the text is stored once but used by each of the cells.
        QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        for (int r = 2; r < cells + 2; ++r)
            rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>1</v></c></row>").arg(r).toLatin1();
        const QString path = m_dir.filePath("bomb.xlsx");
        QFile::remove(path);
        writeWorkbook(path, rows, {"备注", QByteArray(chars, 'x')});
        // The small packed size shows the limits apply to the unpacked text, not to the file's
        // size.
        QVERIFY(QFileInfo(path).size() < 200 * 1024);
        try {
            ReadImportFile(path);
            QFAIL("read without complaint");
        } catch (const Exception &e) {
            // Besides the limit, the message must carry the file's path.
            QVERIFY2(e.message().contains(message) && e.message().contains(path), qPrintable(e.message()));
        }
    }

    // A number cell of infinity or "not a number" is refused as in a text file, not stored.
    void xlsxNonFiniteNumbers()
    {
        // The title row takes shared strings 0 to 2. Each data row has the name 车床 from string 3,
        // the code i as a number cell and the value written raw as a number cell, since there is
        // no t attribute.
        QByteArray rows = "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>";
        // 1e999 overflows a double to infinity, so four of the five values are refused and only
        // 12.5, row 4, is kept.
        const QList<QByteArray> values = {"inf", "-inf", "nan", "1e999", "12.5"};
        for (int i = 0; i < values.size(); ++i)
            rows += "<row><c t=\"s\"><v>3</v></c><c><v>" + QByteArray::number(i) + "</v></c><c><v>" + values[i] + "</v></c></row>";
        const QString path = m_dir.filePath("inf.xlsx");
        writeWorkbook(path, rows, {"设备名称", "设备编号", "设备原值", "车床"});
        // The same rows read from CSV text must give the same counts, so both readers meet the
        // same check.
        for (const bool csv : {false, true}) {
            TEquipmentImport imp(csv ? ParseCsvText("设备名称,设备编号,设备原值\n车床,0,inf\n车床,1,-inf\n车床,2,nan\n车床,3,1e999\n车床,4,12.5\n")
                                     : ReadImportFile(path));
            imp.AutoMap();
            imp.Check();
            QCOMPARE(imp.BadCount(), 4);
            QCOMPARE(imp.Record(4).OriginalValue.toDouble(), 12.5);
        }
    }

    void otherZipsAndHugeFiles()
    {
        // a zip that is not a workbook
        const QString zipPath = m_dir.filePath("other.xlsx");
        lxw_workbook *wb = workbook_new(zipPath.toUtf8().constData());
        workbook_add_worksheet(wb, nullptr);
        workbook_close(wb);
        QFile zip(zipPath);
        zip.open(QIODevice::ReadWrite);
        QByteArray bytes = zip.readAll();
        // The replacement has the same length, so every offset in the archive stays valid. The zip
        // still opens, but it has no entry under the workbook's name.
        bytes.replace("xl/workbook.xml", "xl/workbook.xmm");
        zip.seek(0);
        zip.write(bytes);
        zip.close();
        QVERIFY_THROWS_EXCEPTION(Exception, ReadImportFile(zipPath));

        QFile big(m_dir.filePath("big.csv"));
        big.open(QIODevice::WriteOnly);
        // Resizing sets the size to 200 MB without writing any content. The refusal comes from the
        // size alone, and the message gives it in MB.
        big.resize(200LL * 1024 * 1024);
        big.close();
        try {
            ReadImportFile(big.fileName());
            QFAIL("a 200 MB file was read");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains("太大 (200 MB)"), qPrintable(e.message()));
        }
    }

    void mappingByCaptionNameMemoryAndHand()
    {
        // The caption is saved and then restored right after AutoMap, so other tests see the
        // default while imp keeps the mapping it took.
        const QString before = FieldCaptions().Caption("ClassA");
        FieldCaptions().SetCaption("ClassA", "资产类别");
        TEquipmentImport imp(ParseCsvText("资产类别,类别一,FIXPLACE,设备名称,说明,备注\nA,B,C,D,E,F\n"));
        imp.AutoMap();
        FieldCaptions().SetCaption("ClassA", before);
        // Column 0 maps through the changed caption, column 2 "FIXPLACE" maps to the field name
        // FixPlace despite the different case, column 4 说明 matches nothing, and column 5 maps
        // through the caption 备注.
        QCOMPARE(imp.Mapping(0), QString("ClassA"));
        QCOMPARE(imp.Mapping(1), QString()); // the default caption no longer names it
        QCOMPARE(imp.Mapping(2), QString("FixPlace"));
        QCOMPARE(imp.Mapping(3), QString("EqiName"));
        QCOMPARE(imp.Mapping(4), QString());
        QCOMPARE(imp.Mapping(5), QString("Remark"));

        // by hand: a column is given once, taken from the column that had it
        imp.SetMapping(4, "Remark");
        QCOMPARE(imp.Mapping(4), QString("Remark"));
        QCOMPARE(imp.Mapping(5), QString());

        // the remembered mapping comes first (the caption has meanwhile been set back), an
        // ignored column stays ignored
        TEquipmentImport again(ParseCsvText("资产类别,类别一,FIXPLACE,设备名称,说明,备注\nA,B,C,D,E,F\n"));
        // MappingText carries imp's hand choices. Column 5 was emptied by hand and stays empty,
        // although its title 备注 would otherwise match.
        again.AutoMap(imp.MappingText());
        QCOMPARE(again.Mapping(0), QString("ClassA"));
        QCOMPARE(again.Mapping(1), QString());
        QCOMPARE(again.Mapping(4), QString("Remark"));
        QCOMPARE(again.Mapping(5), QString());
        QCOMPARE(again.Mapping(3), QString("EqiName"));
    }

    void cellChecks()
    {
        // A2 shows the 年月日 form, A3 a compact date with a trailing blank, and A6 slashes. A4 has
        // four bad cells, and A5 has no name and a day that does not exist. That leaves 5 good
        // rows out of 7.
        const TEquipmentImport imp = checked(
            "设备编号,设备名称,购置日期,重量(kg),耐用年限,设备状况\n"
            "A1,车床,2021-3-5,\"1,234.5\",10,在用\n"
            "A2,铣床,2021年03月05日,12,,\n"
            "A3,钻床,20210305 ,,,\n"
            "A4,磨床,明年,12kg,2.5,这个状况的说明远远超过了二十个字符的长度限制啊啊啊\n"
            "A5,,2021-02-30,,,\n"
            "A6,刨床,2021/03/05,,,\n"
            "A7,镗床,2021-03-05,,,\n");
        const auto &c = imp.Checked();
        QCOMPARE(imp.Record(0).BuyDate.toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(0, 0)));
        QCOMPARE(imp.Record(0).Weight.toDouble(), 1234.5);
        QCOMPARE(imp.Record(0).DurableYears.toInt(), 10);
        QCOMPARE(imp.Record(0).Status, QString("在用"));
        for (int row : {1, 2, 5, 6})
            QCOMPARE(imp.Record(row).BuyDate, imp.Record(0).BuyDate);
        QVERIFY(imp.Record(1).DurableYears.isNull());
        QCOMPARE(imp.GoodCount(), 5);
        // Problems are keyed by column index: 2 date, 3 weight, 4 years and 5 status. Each bad
        // cell gives one entry.
        QCOMPARE(c.at(3).Problems.keys().size(), 4);
        QCOMPARE(c.at(3).Problems.value(2), QString("\"购置日期\"不是日期: 明年"));
        QCOMPARE(c.at(3).Problems.value(3), QString("\"重量(kg)\"不是数字: 12kg"));
        QCOMPARE(c.at(3).Problems.value(4), QString("\"耐用年限\"不是整数: 2.5"));
        QVERIFY(c.at(3).Problems.value(5).contains("最多只能有 20 个字符"));
        // Reasons are joined with "; ", the missing name before the bad date.
        QCOMPARE(c.at(4).Reasons(), QString("缺少\"设备名称\"; \"购置日期\"不是日期: 2021-02-30"));

        // No title maps to the equipment name, and Check throws instead of marking every row.
        QVERIFY_THROWS_EXCEPTION(Exception, checked("设备编号,名称\nA1,车床\n"));
    }

    void duplicateCodesAndPrefix()
    {
        store("A1", "旧车床");
        const QString csv = "设备编号,设备名称\nA1,新车床\nA2,铣床\nA2,又一台\nB1,钻床\n";
        const TEquipmentImport skip = checked(csv);
        QCOMPARE(problems(skip), QStringList({"设备编号\"A1\"已存在, 跳过", "", "设备编号\"A2\"与第 3 行重复", ""}));

        const TEquipmentImport update = checked(csv, TEquipmentImport::TExisting::Update);
        QVERIFY(update.Checked().at(0).Good());
        // Under Update the existing A1 is good and carries the id of the stored record.
        QVERIFY(update.Checked().at(0).ExistingId > 0);

        DataRights().CodePrefix = "A";
        const TEquipmentImport prefixed = checked(csv, TEquipmentImport::TExisting::Update);
        // With prefix "A", only B1, row 3, fails; the A rows pass as before.
        QCOMPARE(prefixed.Checked().at(3).Reasons(), QString("设备编号必须以\"A\"开头"));
    }

    // A file of thousands of rows is checked on all processors at once: a code repeated from
    // another part of the file, departments looked up in every part and a bad cell near the end
    // come out as in a small file.
    void largeFileCheckedInParts()
    {
        QString csv = "设备编号,设备名称,使用部门,购置日期\n";
        QStringList expected;
        for (int i = 0; i < 4000; ++i) {
            const bool repeated = i == 3500, unknownDept = i % 7 == 0, badDate = i == 3999;
            csv += QString("C%1,车床,%2,%3\n")
                       .arg(repeated ? 10 : i)
                       .arg(unknownDept ? "9900" : "总厂/机修车间", badDate ? "2021-02-30" : "2021-02-03");
            QStringList reasons;
            if (repeated)
                reasons << "设备编号\"C10\"与第 12 行重复";
            if (unknownDept)
                reasons << "部门编码\"9900\"不存在";
            if (badDate)
                reasons << "\"购置日期\"不是日期: 2021-02-30";
            expected << reasons.join("; ");
        }
        const TEquipmentImport imp = checked(csv);
        QCOMPARE(problems(imp), expected);
        // 3998 is not divisible by 7, so its department 总厂/机修车间 resolves to 0100.
        QCOMPARE(imp.Record(3998).UseDeptId, QString("0100"));
        QCOMPARE(imp.Record(3998).BuyDate, QDateTime(QDate(2021, 2, 3), QTime(0, 0)));
    }

    void departments()
    {
        const QString csv = "设备名称,使用部门\n"
                            "甲,总厂/机修车间\n"   // full name
                            "乙,\\\\分厂\\仓库\n"  // full name as the tree writes it
                            "丙,仓库\n"            // unique name
                            "丁,0200\n"            // code
                            "戊,机修车间\n"        // two departments have this name
                            "己,9900\n"            // a code that is not there
                            "庚,总厂/新车间\n";     // not there
        const TEquipmentImport reported = checked(csv);
        const auto &c = reported.Checked();
        QCOMPARE(reported.Record(0).UseDeptId, QString("0100"));
        QCOMPARE(reported.Record(1).UseDeptId, QString("0201"));
        QCOMPARE(reported.Record(2).UseDeptId, QString("0201"));
        QCOMPARE(reported.Record(3).UseDeptId, QString("0200"));
        // 机修车间 exists under both 01 and 02, so the bare name is ambiguous.
        QVERIFY(c.at(4).Reasons().contains("不唯一"));
        QCOMPARE(c.at(5).Reasons(), QString("部门编码\"9900\"不存在"));
        QCOMPARE(c.at(6).Reasons(), QString("部门\"总厂/新车间\"不存在"));

        // With CreateDepartments the missing 总厂/新车间 no longer makes the row bad. Write creates it
        // under 01, whose only child so far is 0100, as 0101.
        TEquipmentImport created = checked(csv, TEquipmentImport::TExisting::Skip, true);
        QVERIFY(created.Checked().at(6).Good());
        created.Write();
        QCOMPARE(DeptList().PathOf("0101"), QString("\\\\总厂\\新车间"));
        QVERIFY(stored().contains("|庚|0101"));
    }

    // An operator limited to the departments under 总厂 imports into them only: a row of another
    // department, a department that would be created outside them and an update of equipment he
    // cannot see are rejected, and nothing of them is stored.
    void departmentLimit()
    {
        store("B1", "分厂的车床");
        // The restriction is an SQL fragment limiting UseDeptId to codes that start with 01.
        DataRights().DeptRestriction = " and UseDeptId like '01%'";
        const QString csv = "设备编号,设备名称,使用部门\n"
                            "A1,车床,总厂/机修车间\n"
                            "A2,铣床,分厂/仓库\n"
                            "A3,钻床,总厂/新车间\n" // created under 总厂
                            "A4,刨床,新厂\n"        // created at the top
                            "A5,磨床,\n"
                            "B1,车床,总厂\n";
        TEquipmentImport imp = checked(csv, TEquipmentImport::TExisting::Update, true);
        // A3 is accepted because its new department would sit under 总厂. A4 would create a top
        // department, A5 has none, and B1 is stored without a department, so all three fall
        // outside the limit.
        QCOMPARE(problems(imp), QStringList({"", "部门\"分厂/仓库\"不在您的部门权限之内", "", "部门\"新厂\"不在您的部门权限之内",
                                             "不在您的部门权限之内", "设备编号\"B1\"的设备不在您的部门权限之内, 不能更新"}));
        // the check stored nothing, departments included
        QCOMPARE(stored(), QStringList({"B1|分厂的车床|"}));
        // The check accepted A3 but created neither its department nor any equipment.
        QCOMPARE(count("department"), 5);
        QCOMPARE(DeptList().DataSet().RecordCount(), 5);

        // Only A1 and A3 are written. B1 keeps its old name and empty department.
        const TEquipmentImport::TResult r = imp.Write();
        QCOMPARE(r.Imported, 2);
        QCOMPARE(stored(), QStringList({"A1|车床|0100", "A3|钻床|0101", "B1|分厂的车床|"}));
        QCOMPARE(count("department"), 6);
        QCOMPARE(DeptList().PathOf("0101"), QString("\\\\总厂\\新车间"));
    }

    void writesAllGoodRowsOnce()
    {
        store("A1", "旧车床");
        TEquipmentImport imp = checked("设备编号,设备名称,购置日期,型号规格\n"
                                       "A1,新车床,,C6140\n"
                                       "A2,铣床,2020-1-2,\" X62W, 带\"\"数显\"\" \"\n"
                                       "A3,,,\n"
                                       "A4,钻床,,\n",
                                       TEquipmentImport::TExisting::Update);
        QList<int> seen;
        // The callback is called with 0 before the first write and after each one, up to the good
        // count 3. Returning true lets the writing go on.
        const TEquipmentImport::TResult r = imp.Write([&](int done, int total) {
            seen << done;
            return total == 3;
        });
        QCOMPARE(r.Imported, 3);
        // The one skipped row is A3, which has no name.
        QCOMPARE(r.Skipped, 1);
        QCOMPARE(seen, QList<int>({0, 1, 2, 3}));
        QCOMPARE(stored(), QStringList({"A1|新车床|", "A2|铣床|", "A4|钻床|"}));
        // texts other than the code and the name are stored as the file has them
        QStringList partNos;
        for (auto q = Database().OpenQuery("select PartNo from equipments order by Code", {}); q->next();)
            partNos << q->value(0).toString();
        // The blanks inside the quotes are kept, unlike unquoted values, which are trimmed. A4's
        // missing value is stored as an empty text. A3 is not stored.
        QCOMPARE(partNos, QStringList({"C6140", " X62W, 带\"数显\" ", ""}));
        // texts the file does not give are stored empty, not null, where searches find them
        QCOMPARE(count("equipments where FixPlace is null or UseDeptId is null"), 0);
        // an update keeps what the file does not give
        REquipment a1;
        // Ids follow the written rows A1, A2, A4. A1 keeps its existing id, while A2 and A4 get
        // consecutive new ids above it.
        QVERIFY(TEquipmentCustomSet::FindRec(r.Ids.at(0), a1));
        QCOMPARE(a1.Status, QString("在用"));
        QVERIFY(a1.AddTime.isValid());
        QVERIFY(r.Ids.at(1) > r.Ids.at(0) && r.Ids.at(2) == r.Ids.at(1) + 1);

        // the rejected rows, with their reasons, read again as a table of the same titles
        const QString rejected = m_dir.filePath("rejected.csv");
        // The rejected file repeats the titles, adds a reason column and holds only the bad rows.
        imp.WriteRejected(rejected);
        const TImportTable again = ReadImportFile(rejected);
        QCOMPARE(again.Titles, QStringList({"设备编号", "设备名称", "购置日期", "型号规格", "错误原因"}));
        QCOMPARE(rowsOf(again), QList<QStringList>({{"A3", "", "", "", "缺少\"设备名称\""}}));
    }

    void cancelRollsEverythingBack()
    {
        store("A1", "旧车床");
        TEquipmentImport imp = checked("设备编号,设备名称,使用部门\nA1,新车床,新厂/新车间\nA2,铣床,\nA3,钻床,\n",
                                       TEquipmentImport::TExisting::Update, true);
        // The callback returns false at done 2, after two rows are written. EAbort then undoes
        // everything: the A1 update, A2, and the departments 新厂/新车间.
        QVERIFY_THROWS_EXCEPTION(EAbort, imp.Write([](int done, int) { return done < 2; }));
        QCOMPARE(stored(), QStringList({"A1|旧车床|"}));
        QCOMPARE(count("department"), 5);
        QCOMPARE(DeptList().DataSet().RecordCount(), 5);
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestEquipmentImport)
#include "tst_equipmentimport.moc"
