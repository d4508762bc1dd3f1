// engines: sqlite postgres
// The report catalogue: Id allocation, saving and loading templates, the report variables and
// the templates that ship with the program.
#include "admin/company.h"
#include "admin/operator.h"
#include "admin/keyvalue.h"
#include "admin/options.h"
#include "data/keyvaluekeys.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "reports/defaultreports.h"
#include "reports/eqicardfields.h"
#include "reports/preparedreport.h"
#include "reports/rep.h"
#include "reports/reportcommand.h"
#include "reports/reportfile.h"
#include "reports/repset.h"
#include "ledger/equipmentset.h"
#include "ledger/fieldcaptions.h"
#include "reporttestdata.h"
#include "databasetest.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads group, title and template bytes of one catalogue entry. It returns an empty list when no
// entry has that Id, so value(i) on the result gives an invalid QVariant rather than failing.
QVariantList row(int id)
{
    TRecordSet set;
    set.Open(QStringLiteral("select GrpId, Title, Fr3File from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    const TDataSet &ds = set.DataSet();
    if (ds.IsEmpty())
        return {};
    return {ds.Fields(0)->Value(), ds.Fields(1)->Value(), ds.Fields(2)->AsBytes()};
}

// Writes raw bytes straight into an entry's template column, past TRep. The tests use it to plant
// broken templates, templates in other encodings, and earlier shipped versions. The bytes are
// taken by value so that the buffer has its own array to read while Execute streams it.
void storeBlob(int id, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Database().Execute(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"), {DBParam(QStringLiteral("Id"), id)},
                       {{QStringLiteral("Fr3File"), &buffer}});
}

} // namespace

class TestRep : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function. The database is recreated so that each test starts from an
    // empty catalogue, with Ids counting from 1, and with the operator sa loaded.
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        CurrentOperator().Load(QStringLiteral("sa"));
    }

    // Ids come out as the highest existing Id plus one: 1, 2, 3. After 3 is deleted, 2 is the
    // highest again, so the next entry gets 3 once more. An empty title is accepted.
    void idsAreTheHighestPlusOne()
    {
        QCOMPARE(TRep::AddReport(QStringLiteral("甲"), 1), 1);
        QCOMPARE(TRep::AddReport(QStringLiteral("乙"), 114), 2);
        QCOMPARE(TRep::AddReport(QString(), 1), 3);
        TRep::DeleteReport(3);
        QCOMPARE(TRep::AddReport(QStringLiteral("丙"), 100), 3);
        TRep::RenameReport(2, QStringLiteral("卡片"));
        QCOMPARE(row(2).value(1).toString(), QStringLiteral("卡片"));
        QCOMPARE(row(3).value(0).toInt(), 100);
        // Group 1 now holds 甲 with Id 1 and 乙 with Id 4. OpenGroup returns the row count. Row 0
        // being 乙 with the higher Id shows that the rows do not come in Id order.
        TRep::AddReport(QStringLiteral("乙"), 1);
        TRepSet set;
        QCOMPARE(set.OpenGroup(1), 2);
        // by title
        QCOMPARE(set.DataSet().CellText(0, set.TitleField), QStringLiteral("乙"));
        QCOMPARE(set.DataSet().CellValue(1, set.IdField).toInt(), 1);
    }

    void saveAndLoadThroughTheCatalogue()
    {
        const int id = TRep::AddReport(QStringLiteral("清单"), 1);
        TRep rep;
        rep.LoadFromDatabase(id);
        // no template stored yet: an empty report for that entry
        QCOMPARE(rep.Tag(), id);
        QVERIFY(rep.Report().FirstChild(QStringLiteral("TfrxReportPage")));
        // Chinese text and double quotes in an attribute check that escaping survives the database
        // round trip.
        rep.Report().FirstChild(QStringLiteral("TfrxReportPage"))->SetAttr(QStringLiteral("Comment"), QStringLiteral("中文 \"引号\""));
        rep.SaveToDatabase();
        TRep again;
        again.LoadFromDatabase(id);
        QVERIFY(again.Report() == rep.Report());
        QCOMPARE(row(id).value(1).toString(), QStringLiteral("清单"));

        // the entry was deleted meanwhile: saving inserts it with that Id and no group or title
        TRep::DeleteReport(id);
        again.SaveToDatabase();
        const QVariantList inserted = row(id);
        QCOMPARE(inserted.size(), 3);
        QVERIFY(inserted[0].isNull());
        QVERIFY(inserted[1].isNull());
        QVERIFY(*TReportFile::Load(inserted[2].toByteArray()) == rep.Report());
    }

    void aBrokenBlobLeavesTheEntryAlone()
    {
        const int id = TRep::AddReport(QStringLiteral("坏"), 1);
        // A document cut off in the middle of a tag.
        const QByteArray garbage("<TfrxReport><TfrxReportPage");
        storeBlob(id, garbage);
        TRep rep;
        try {
            rep.LoadFromDatabase(id);
            QFAIL("loaded");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(QStringLiteral("报表模板已损坏")), qPrintable(e.message()));
        }
        // The failed load must not rewrite the stored bytes: the blob is still exactly the garbage
        // that was planted.
        QCOMPARE(row(id).value(2).toByteArray(), garbage);
    }

    // Every character a text may hold reads back: control characters are written as numeric
    // references, which the reader takes back although XML 1.0 has no place for them.
    void controlCharactersRoundTrip()
    {
        // Covers all 32 control characters, NUL, tab, LF and CR among them. The text also holds
        // the literal characters "&#1;", which must be written as text and not read back as a
        // reference.
        for (ushort c = 0; c < 0x20; ++c) {
            TReportNode root(QStringLiteral("TfrxReport"));
            auto memo = std::make_unique<TReportNode>(QStringLiteral("TfrxMemoView"));
            const QString text = QStringLiteral("a") + QChar(c) + QStringLiteral("b&#1;");
            memo->SetAttr(QStringLiteral("Text"), text);
            root.AddChild(std::move(memo));
            const QByteArray bytes = TReportFile::Save(root);
            std::unique_ptr<TReportNode> back;
            try {
                back = TReportFile::Load(bytes);
            } catch (const Exception &e) {
                QFAIL(qPrintable(QStringLiteral("character %1: %2").arg(c).arg(e.message())));
            }
            QCOMPARE(back->Children().front()->Attr(QStringLiteral("Text")), text);
            // Saving what was loaded gives the same bytes again, so a load and save cycle leaves
            // the file unchanged.
            QCOMPARE(TReportFile::Save(*back), bytes);
        }
    }

    // A template is stored back in the form it came in: code page 936 stays code page 936 (a
    // character outside it as a numeric reference), line ends and the declaration stay, and
    // comments, CDATA and texts inside the document are kept.
    void formKept_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<QByteArray>("bom");
        QTest::newRow("code page 936, CR LF") << QByteArray("GBK") << QByteArray("\r\n") << QByteArray();
        QTest::newRow("code page 936, LF") << QByteArray("GBK") << QByteArray("\n") << QByteArray();
        QTest::newRow("UTF-8 with its mark, LF") << QByteArray("UTF-8") << QByteArray("\n") << QByteArray("\xEF\xBB\xBF");
    }

    void formKept()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, eol);
        QFETCH(QByteArray, bom);
        // The declaration says utf-8 in every row, even in the rows encoded as GBK. The round trip
        // must still reproduce the original bytes exactly.
        const QString doc = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<!-- 旧程序的模板 -->\n"
            "<TfrxReport Version=\"4.0\" ScriptText.Text=\"begin&#13;&#10;end.\">\n"
            "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\">\n"
            "    <TfrxMasterData Name=\"Data\" Height=\"40\">\n"
            "      <TfrxMemoView Name=\"M\" Text=\"设备名称\"/>\n"
            "      <!-- 金额栏 -->\n"
            "    </TfrxMasterData>\n"
            "    <Notes>备注 &amp; 说明</Notes>\n"
            "    <Script><![CDATA[if a < b then 打印]]></Script>\n"
            "  </TfrxReportPage>\n"
            "</TfrxReport>\n");
        // Builds the stored form of a text for the current row: each LF becomes the row's line
        // end, the text is encoded with the row's codec, and the row's byte-order mark goes in
        // front.
        auto encoded = [&](const QString &text) {
            QString lines = text;
            lines.replace(QStringLiteral("\n"), QString::fromLatin1(eol));
            QStringEncoder encoder(codec.constData());
            return bom + QByteArray(encoder(lines));
        };
        const QByteArray original = encoded(doc);
        const int id = TRep::AddReport(QStringLiteral("旧"), 1);
        storeBlob(id, original);
        TRep rep;
        rep.LoadFromDatabase(id);
        // Loading and saving with no change in between must store byte-identical data.
        rep.SaveToDatabase();
        QCOMPARE(row(id).value(2).toByteArray(), original);

        rep.Report().FindByName(QStringLiteral("M"))->SetAttr(QStringLiteral("Text"), QStringLiteral("设备😀"));
        rep.SaveToDatabase();
        // U+1F600 is outside code page 936, so in the GBK rows it is expected as the decimal
        // reference &#128512; (0x1F600 = 65536 + 62976 = 128512). In UTF-8 it is stored as it is.
        const QString changed = QString(doc).replace(QStringLiteral("设备名称"),
                                                     codec == "GBK" ? QStringLiteral("设备&#128512;") : QStringLiteral("设备😀"));
        QCOMPARE(row(id).value(2).toByteArray(), encoded(changed));
    }

    // A template that would not open again is refused when saved, naming its size and the limit.
    void oversizeRefused()
    {
        const int id = TRep::AddReport(QStringLiteral("大"), 1);
        TRep rep;
        rep.LoadFromDatabase(id);
        rep.SaveToDatabase();
        const QByteArray stored = row(id).value(2).toByteArray();
        // A comment of 17 × 1024 × 1024 characters puts the template just over 17 MiB. The message
        // is expected to show that as "17.0 MB", against the 16 MB limit.
        rep.Report().FirstChild(QStringLiteral("TfrxReportPage"))->SetAttr(QStringLiteral("Comment"), QString(17 * 1024 * 1024, QLatin1Char('x')));
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("big.fr3"));
        // The same refusal is checked for both ways of saving: into the catalogue and into a file.
        for (const auto &save : std::initializer_list<std::function<void()>>{
                 [&] { rep.SaveToDatabase(); }, [&] { TReportFile::SaveFile(rep.Report(), file); }}) {
            try {
                save();
                QFAIL("saved");
            } catch (const Exception &e) {
                QCOMPARE(e.message(), QStringLiteral("报表模板有 17.0 MB, 超过了 16 MB 的上限, 不能保存."));
            }
        }
        // The refused save leaves the earlier stored template in place, and the file save creates
        // no file at all.
        QCOMPARE(row(id).value(2).toByteArray(), stored);
        QVERIFY(!QFile::exists(file));
    }

    void variables()
    {
        Company().CompanyName = QStringLiteral("华东机械厂");
        Company().Tel = QStringLiteral("0571-1234");
        Company().Fax.clear();
        Company().Address = QStringLiteral("杭州");
        Company().Zip = QStringLiteral("310000");
        TProjRep rep;
        // The variables come in a fixed order, ending with the operator loaded in init. An empty
        // fax gives a single space after "=", not an empty value.
        QCOMPARE(rep.Variables(), (QStringList{QStringLiteral("u_Company=华东机械厂"), QStringLiteral("u_Tel=0571-1234"),
                                               QStringLiteral("u_Fax= "), QStringLiteral("u_Address=杭州"),
                                               QStringLiteral("u_Zip=310000"), QStringLiteral("u_Operator=sa")}));
        // A variable with an empty name is ignored, since the count stays at 6. Setting u_Tel
        // replaces the existing entry instead of adding one.
        rep.SetVariable(QString(), QStringLiteral("x"));
        rep.SetVariable(QStringLiteral("u_Tel"), QStringLiteral("110"));
        QCOMPARE(rep.Variables().size(), 6);
        // Lookup ignores case, as "u_tel" finds u_Tel. An unknown name gives an invalid QVariant.
        QCOMPARE(rep.Value(QStringLiteral("u_tel")).toString(), QStringLiteral("110"));
        QVERIFY(!rep.Value(QStringLiteral("u_Nothing")).isValid());
    }

    void shippedTemplates()
    {
        // the depreciation's reports and the spare parts list come with the connection too
        QCOMPARE(TDefaultReports::ShipOnce(Database()), 16);
        TRepSet set;
        QCOMPARE(set.OpenGroup(1), 2);
        QCOMPARE(set.DataSet().CellText(0, set.TitleField), QStringLiteral("设备台账清单"));
        QCOMPARE(set.DataSet().CellText(1, set.TitleField), QStringLiteral("设备标签"));
        for (int group : {100, 101, 115, 116, 150, 140, 141, 142, 120, 121, 122, 160})
            QCOMPARE(set.OpenGroup(group), 1);
        QCOMPARE(set.OpenGroup(114), 2);
        // never twice, and a group with entries of the user's own is left alone
        QCOMPARE(TDefaultReports::EnsureAll(Database()), 0);
        // once put in, a group the user emptied stays empty
        TRep::DeleteReport(1);
        TRep::DeleteReport(2);
        // ShipOnce ships only once. After both of group 1's templates are deleted, it adds nothing
        // and the group stays empty.
        QCOMPARE(TDefaultReports::ShipOnce(Database()), 0);
        QCOMPARE(set.OpenGroup(1), 0);
        // every one loads and lays out, also with no data at all
        TRecordSet all;
        all.Open(QStringLiteral("select Id from report order by Id"));
        for (int r = 0; r < all.DataSet().RecordCount(); ++r) {
            TProjRep rep;
            rep.LoadFromDatabase(all.DataSet().CellValue(r, all.DataSet().Fields(0)).toInt());
            // No data set is added, so each template must lay out at least one page from nothing.
            QVERIFY(rep.Prepare()->PageCount() >= 1);
        }
    }

    // A database holding the equipment file as an earlier version shipped it gets the new one
    // once: in place of a copy left as shipped, beside a copy the user changed, or new where it
    // has none.
    void equipmentFileRenewed_data()
    {
        // earlier names the fixture version of the equipment file. stored says which copy the
        // database holds before renewal: empty for none. titles are the titles expected
        // afterwards. userCopy is the title whose bytes must stay the user's.
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("userCopy");
        QTest::newRow("left as shipped") << "v1" << "shipped before" << QStringList{"设备卡片", "设备档案"} << "";
        QTest::newRow("the last version left as shipped") << "v2" << "shipped before" << QStringList{"设备卡片", "设备档案"} << "";
        QTest::newRow("changed by the user") << "v1" << "changed" << QStringList{"设备卡片", "设备档案", "设备档案(新版)"} << "设备档案";
        QTest::newRow("renamed, left as shipped") << "v1" << "renamed" << QStringList{"设备卡片", "我的档案"} << "";
        QTest::newRow("none") << "v1" << "" << QStringList{"设备卡片", "设备档案"} << "";
        QTest::newRow("already new") << "v1" << "new" << QStringList{"设备卡片", "设备档案"} << "";
    }
    void equipmentFileRenewed()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, stored);
        QFETCH(QStringList, titles);
        QFETCH(QString, userCopy);
        // TAVLO_FIXTURES holds the equipment file as earlier versions shipped it.
        QFile shippedBefore(QStringLiteral(TAVLO_FIXTURES "/equipment-file-%1.fr3").arg(earlier));
        QVERIFY(shippedBefore.open(QIODevice::ReadOnly));
        const QByteArray before = shippedBefore.readAll();
        const QByteArray fresh = TDefaultReports::Shipped(114, QStringLiteral("设备档案"));
        QVERIFY(!fresh.isEmpty() && fresh != before);
        QByteArray changed = before;
        // Changing one text is enough to make the copy differ from anything that was shipped.
        changed.replace("验收记录", "验收与检查");
        // a database whose templates were shipped before the equipment file changed
        QCOMPARE(TDefaultReports::EnsureGroup(114, Database()), 2);
        Database().Execute(QStringLiteral("delete from report where Title=:Title"), {DBParam(QStringLiteral("Title"), QStringLiteral("设备档案"))});
        TKeyValue(Database()).SetValue(KeyValueKey::ShippedTemplates, true);
        // the version before this one came in with a renewal of its own
        if (earlier == QLatin1String("v2"))
            TKeyValue(Database()).SetValue(KeyValueKey::EquipmentFileTemplate, true);
        if (!stored.isEmpty()) {
            const int id = TRep::AddReport(stored == QLatin1String("renamed") ? QStringLiteral("我的档案") : QStringLiteral("设备档案"), 114);
            // The planted copy is the changed bytes, the current shipped bytes, or the earlier
            // shipped bytes, as the row asks.
            storeBlob(id, stored == QLatin1String("changed") ? changed : stored == QLatin1String("new") ? fresh : before);
        }
        TDefaultReports::ShipOnce(Database());
        TRepSet set;
        set.OpenGroup(114);
        QStringList found;
        for (int r = 0; r < set.DataSet().RecordCount(); ++r) {
            found << set.DataSet().CellText(r, set.TitleField);
            // Every entry except the card and the user's copy must hold the current bytes. This
            // includes a renamed copy, which keeps its own title.
            const QByteArray bytes = TRep::StoredBytes(set.DataSet().CellValue(r, set.IdField).toInt());
            if (found.last() == userCopy)
                QCOMPARE(bytes, changed);
            else if (found.last() != QStringLiteral("设备卡片"))
                QCOMPARE(bytes, fresh);
        }
        // Both lists are sorted, so only the set of titles counts and not their order in the
        // group.
        found.sort();
        titles.sort();
        QCOMPARE(found, titles);
        // once: a copy the user deletes afterwards stays deleted
        Database().Execute(QStringLiteral("delete from report where GrpId=114 and Title<>:Title"), {DBParam(QStringLiteral("Title"), QStringLiteral("设备卡片"))});
        QCOMPARE(TDefaultReports::ShipOnce(Database()), 0);
        QCOMPARE(set.OpenGroup(114), 1);
    }

    // What "tavlo --report ... --pdf" does once connected, and the reasons it gives for failing.
    // The card lists the classifications under the customer's captions, and the spare fields
    // he named or filled; unnamed empty spare fields stay off it.
    void cardShowsTheCustomersCaptions()
    {
        Options().Load();
        // Lists 12 and 25 give the captions of one classification and one spare field.
        // LoadFieldCaptions then makes them visible to the card.
        Options().SetList(12, QStringLiteral("资产类别"));
        Options().SetList(25, QStringLiteral("资产编号"));
        Options().Save();
        LoadFieldCaptions();
        REquipment rec;
        rec.Code = QStringLiteral("A01");
        rec.ClassA = QStringLiteral("固定资产");
        rec.Float2 = 3.5;
        QVERIFY(TEquipmentCustomSet::StoreRec(rec));
        TEquipmentCustomSet set;
        set.OpenById(rec.Id);
        TProjRep rep;
        rep.LoadFromBytes(TDefaultReports::Shipped(114, QStringLiteral("设备卡片")));
        // The card reads two data sets: the equipment record itself and the fields built from its
        // captions.
        rep.AddDataSets({ReportData(set.Query()), EqiCardFields(set.Query())});
        const QStringList texts = rep.Prepare()->Texts();
        // the captions are process-wide: the next test starts from the shipped ones
        FieldCaptions() = TFieldCaptions();

        const QStringList expected = {QStringLiteral("资产类别"), QStringLiteral("固定资产"), QStringLiteral("类别二"), QStringLiteral("类别六"),
                                      QStringLiteral("资产编号"), QStringLiteral("数字型2"), QStringLiteral("3.5"), QStringLiteral("备注")};
        // Each expected text must appear after the one before it. indexOf gives -1 for a missing
        // text, which is not greater than at, so a missing text fails as well.
        qsizetype at = -1;
        for (const QString &t : expected) {
            const qsizetype found = texts.indexOf(t);
            QVERIFY2(found > at, qPrintable(t + QStringLiteral(" not in order in ") + texts.join(QLatin1Char('|'))));
            at = found;
        }
        for (const char *absent : {"类别一", "字符型1", "字符型2", "数字型1"})
            QVERIFY2(!texts.contains(QString::fromUtf8(absent)), absent);
    }

    void commandLine()
    {
        // Ships the templates. Entry 1 prints the whole list; entry 5 prints a single equipment
        // and needs --id.
        TDefaultReports::EnsureAll(Database());
        REquipment rec;
        rec.Code = QStringLiteral("A01");
        rec.EqiName = QStringLiteral("车床");
        QVERIFY(TEquipmentCustomSet::StoreRec(rec));
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath(QStringLiteral("out.pdf"));
        // Runs the command as if it were started from a shell, with the program name as its first
        // argument. Each successful run here returns 1.
        auto run = [&](QStringList args) { return TReportCommand::Parse(QStringList{QStringLiteral("tavlo")} + args).Run(); };
        QCOMPARE(run({"--report", "1", "--pdf", pdf}), 1);
        QVERIFY(PdfText(pdf).contains(QStringLiteral("A01")));
        QCOMPARE(run({"--report", "5", "--id", QString::number(rec.Id), "--pdf", pdf}), 1);
        QVERIFY(PdfText(pdf).contains(QStringLiteral("车床")));
        const QString file = tmp.filePath(QStringLiteral("card.fr3"));
        {
            TRep stored;
            stored.LoadFromDatabase(5);
            TReportFile::SaveFile(stored.Report(), file);
        }
        // A template from a file has no catalogue group, so --group 114 says which data it prints.
        QCOMPARE(run({"--report", file, "--group", "114", "--id", QString::number(rec.Id), "--pdf", pdf}), 1);
        const QString rtf = tmp.filePath(QStringLiteral("out.rtf"));
        // The PDF from earlier runs is removed, so the check below proves that an --rtf run writes
        // no PDF.
        QFile::remove(pdf);
        QCOMPARE(run({"--report", "5", "--id", QString::number(rec.Id), "--rtf", rtf}), 1);
        QVERIFY(!QFile::exists(pdf));
        QFile written(rtf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(ReadRtf(written.readAll()).Texts().contains(QStringLiteral("车床")));

        const QString broken = tmp.filePath(QStringLiteral("broken.fr3"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<TfrxReport><TfrxReportPage");
        f.close();
        // Each argument list must throw, with a message that starts with the given text.
        // startsWith leaves room for any detail after it, such as the reason a template file could
        // not be read.
        const QList<std::pair<QStringList, QString>> failures = {
            {{"--report", "1"}, QStringLiteral("缺少 --pdf 或 --rtf 输出文件.")},
            {{"--pdf", pdf}, QStringLiteral("缺少 --report 报表编号或模板文件.")},
            {{"--report", "99", "--pdf", pdf}, QStringLiteral("没有编号为 99 的报表模板.")},
            {{"--report", "5", "--pdf", pdf}, QStringLiteral("打印一台设备要用 --id 指定设备的 Id.")},
            {{"--report", "5", "--id", "x", "--pdf", pdf}, QStringLiteral("参数 --id 的取值 \"x\" 不是整数.")},
            {{"--report", tmp.filePath("none.fr3"), "--pdf", pdf}, QStringLiteral("报表模板文件 \"%1\" 不存在.").arg(tmp.filePath("none.fr3"))},
            {{"--report", broken, "--pdf", pdf}, QStringLiteral("报表 \"%1\": 报表模板已损坏").arg(QDir::toNativeSeparators(broken))},
            {{"--report", "1", "--group", "7", "--pdf", pdf}, QStringLiteral("没有编号为 7 的报表组.")},
        };
        // If run returns without throwing, QFAIL names the arguments that were accepted.
        for (const auto &[args, message] : failures) {
            try {
                run(args);
                QFAIL(qPrintable(args.join(' ')));
            } catch (const Exception &e) {
                QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
            }
        }
    }
};

QTEST_MAIN(TestRep)
#include "tst_rep.moc"
