// engines: sqlite postgres
#include "screens/depttree.h"
#include "widgets/inputlimits.h"

#include "admin/company.h"
#include "admin/companyinfofrm.h"
#include "admin/operator.h"
#include "admin/operatorsfrm.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/textlimits.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <memory>

namespace {

// Runs a single-value query with optional bound parameters and returns its first column as an
// integer.
int count(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet set;
    set.Open(sql, params);
    return set.DataSet().Fields(0)->AsInteger();
}

// Binds the text as a parameter, so quotes and long texts reach the database unchanged.
int countOf(const QString &table, const QString &column, const QString &text)
{
    return count(QStringLiteral("select count(*) from %1 where %2=:v").arg(table, column), {DBParam(QStringLiteral("v"), text)});
}

// Writes the text into one column through the table's wrapper, as its editor would.
void storeThroughWrapper(const QString &table, const QString &column, const QString &text)
{
    if (table == QLatin1String("operator")) {
        // Only the column under test gets the text. LoginId falls back to "op", and the other
        // values stay empty.
        QHash<QString, QString> v{{QStringLiteral("LoginId"), QStringLiteral("op")}};
        v[column] = text;
        TOperatorSet().Insert(v[QStringLiteral("LoginId")], QString(), v[QStringLiteral("Name")], v[QStringLiteral("Contact")],
                              v[QStringLiteral("Note")], QString());
    } else if (table == QLatin1String("Company")) {
        TCompany company;
        // Maps column names to TCompany members, so a single assignment sets whichever field the
        // row tests.
        const QHash<QString, QString TCompany::*> members{
            {QStringLiteral("CompanyName"), &TCompany::CompanyName}, {QStringLiteral("Manager"), &TCompany::Manager},
            {QStringLiteral("Tel"), &TCompany::Tel},                 {QStringLiteral("Address"), &TCompany::Address},
            {QStringLiteral("Zip"), &TCompany::Zip},                 {QStringLiteral("Fax"), &TCompany::Fax}};
        company.*members.value(column) = text;
        company.Save();
    } else {
        // Any other table is the department list; the text becomes the name of a new top-level
        // department.
        DeptList().AddChild(QString(), text);
    }
}

} // namespace

class TestTextLimits : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts on a recreated database, with the department list reloaded and operator
    // "sa" current.
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        DeptList().Load();
        CurrentOperator().Load(QStringLiteral("sa"));
    }

    // Every text input of these editors takes at most its column's characters: typing on, or
    // pasting a longer text, is refused whole with a message naming the field and its limit;
    // a text of the limit is stored. Their table wrappers refuse a longer text before writing.
    void editorsKeepTextsWithinTheirColumns_data()
    {
        // The input column is a line edit's object name; an empty name takes the dialog's first
        // line edit. The limit is the column's size in characters.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("limit");
        QTest::newRow("operator login") << "operator" << "LoginId" << "edtUserId" << "登陆名" << 50;
        QTest::newRow("operator name") << "operator" << "Name" << "edtEmpName" << "姓名" << 50;
        QTest::newRow("operator contact") << "operator" << "Contact" << "edtEmpTel" << "联系方式" << 100;
        QTest::newRow("operator note") << "operator" << "Note" << "edtEmpNote" << "备注" << 255;
        QTest::newRow("company name") << "Company" << "CompanyName" << "edtCompanyName" << "企业名称" << 100;
        QTest::newRow("company manager") << "Company" << "Manager" << "edtLawman" << "负责人" << 50;
        QTest::newRow("company tel") << "Company" << "Tel" << "edtTel" << "联系电话" << 50;
        QTest::newRow("company address") << "Company" << "Address" << "edtAddress" << "地址" << 200;
        QTest::newRow("company zip") << "Company" << "Zip" << "edtZip" << "邮编" << 20;
        QTest::newRow("company fax") << "Company" << "Fax" << "edtFax" << "传真号码" << 50;
        QTest::newRow("department name") << "department" << "Name" << "" << "类别名称" << 50;
    }

    void editorsKeepTextsWithinTheirColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, input);
        QFETCH(QString, caption);
        QFETCH(int, limit);
        // "fits" is exactly the limit in characters and "over" is one character more.
        const QString fits(limit, QChar(u'字'));
        const QString over = fits + QLatin1Char('x');

        MessageRecorder boxes;
        QStringList shownAtOver;
        QString textAfterPaste;
        // Answers the single dialog the editor opens, checking the edit and then accepting so the
        // text gets stored.
        DialogDriver driver({[&](QDialog *d) {
            // a failed comparison must not leave the dialog waiting
            auto unanswered = qScopeGuard([d] { d->reject(); });
            if (table == QLatin1String("operator") && column != QLatin1String("LoginId"))
                d->findChild<QLineEdit *>(QStringLiteral("edtUserId"))->setText(QStringLiteral("op"));
            auto *line = input.isEmpty() ? d->findChild<QLineEdit *>() : d->findChild<QLineEdit *>(input);
            line->setFocus();
            // An over-long insert is refused whole: the edit stays empty and exactly one message
            // names the caption and limit.
            line->insert(over); // what a paste does
            textAfterPaste = line->text();
            QCoreApplication::processEvents();
            shownAtOver = boxes.texts();
            boxes.clear();
            // Text of exactly the limit is accepted. One more key press is refused with the same
            // message, and the text stays unchanged.
            line->insert(fits);
            QTest::keyClick(line, Qt::Key_A);
            QCoreApplication::processEvents();
            QCOMPARE(line->text(), fits);
            QCOMPARE(boxes.texts(), QStringList{EntryRefusedMessage(caption, limit)});
            unanswered.dismiss();
            d->accept();
        }});
        if (table == QLatin1String("operator")) {
            TOperatorsFrm frm;
            frm.AddOperator();
        } else if (table == QLatin1String("Company")) {
            TCompanyInfoFrm::Edit(Company(), false, nullptr);
        } else {
            // a sibling of a top-level department asks for "类别名称"
            DeptList().AddChild(QString(), QStringLiteral("总厂"));
            TDeptTree tree;
            tree.Fill();
            tree.SelectCode(QStringLiteral("00"));
            tree.AddSiblingClick();
        }
        // The expected dialog was handled and no other dialog appeared.
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        QCOMPARE(textAfterPaste, QString());
        QCOMPARE(shownAtOver, QStringList{EntryRefusedMessage(caption, limit)});
        // Accepting the dialog stored the text of exactly the limit.
        QCOMPARE(countOf(table, column, fits), 1);

        // Recreates the database first, so the counts below see only what the wrapper might write.
        m_db->Recreate();
        DeptList().Load();
        try {
            storeThroughWrapper(table, column, over);
            QFAIL("a text longer than its column was not refused");
        } catch (const Exception &e) {
            // The wrapper must throw with the caption and limit before writing anything; reaching
            // QFAIL means it wrote or ignored the length.
            QCOMPARE(e.message(), TextTooLongMessage(caption, limit));
        }
        QCOMPARE(countOf(table, column, over), 0);
        // nothing else was written either ("sa" is the one shipped operator)
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(table)), table == QLatin1String("operator") ? 1 : 0);
    }

    // A criterion longer than its column matches nothing and the engine takes it as it is.
    void searchWithCriteriaLongerThanTheirColumns()
    {
        REquipment rec;
        rec.Code = QStringLiteral("A1");
        rec.EqiName = QStringLiteral("车床");
        rec.Status = QStringLiteral("在用");
        TEquipmentCustomSet::StoreRec(rec);
        // The criterion is 60 characters followed by quote, percent, underscore and semicolon
        // characters.
        const QString longer = QString(60, QChar(u'车')) + QStringLiteral("'\"%_;");
        TEquipmentWhere where;
        TEquipmentCustomSet set;
        // Each criterion is tried alone. A search must show no message, leave the query active and
        // find no row, and Clear resets the criteria before the next one.
        for (TField *f : {where.CodeFld, where.EqiNameFld, where.StatusFld, where.ClassAFld, where.UseDeptFld.Field}) {
            f->SetValue(longer);
            MessageRecorder boxes;
            set.Search(where);
            QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
            QVERIFY(set.Query().Active());
            QCOMPARE(set.Query().RecordCount(), 0);
            where.Clear();
        }
        // With all criteria cleared the stored equipment is found, so the empty results above came
        // from the criteria and not from an empty table.
        set.Search(where);
        QCOMPARE(set.Query().RecordCount(), 1);
    }
};

QTEST_MAIN(TestTextLimits)
#include "tst_textlimits.moc"
