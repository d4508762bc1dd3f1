/*
 * Implements the report object, which holds a template tree, the form the template was read in,
 * named data sets and "Name=Value" variables. It moves templates between bytes, the report table
 * and the layout engine. Prepare hands the template, or a copy altered by a page setup, to
 * TReportEngine along with every data set and a callback into Value. Failures from LoadFromBytes
 * and from preparing are rethrown with the title in front, through Named. TProjRep fills the
 * company and operator variables and runs the print commands behind a rights check.
 */
#include "rep.h"

#include "data/audittrail.h"

#include "admin/company.h"
#include "admin/operator.h"
#include "admin/rights.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "eqicardfields.h"
#include "designerfrm.h"
#include "ledger/equipmentset.h"
#include "ledger/newid.h"
#include "pagesetup.h"
#include "preparedreport.h"
#include "previewfrm.h"
#include "reporterfrm.h"
#include "reportengine.h"
#include "reportfile.h"
#include "reportgroup.h"

#include <QBuffer>

// The wrapper keeps a pointer to the set, so the set must outlive every use of the returned
// object.
std::shared_ptr<TReportData> ReportData(const TDataSet &dataSet) { return std::make_shared<TDataSetReportData>(&dataSet); }

std::shared_ptr<TReportData> ReportData(const QAbstractItemModel *model) { return std::make_shared<TModelReportData>(model); }

TRep::TRep() { ClearReport(); }

TRep::~TRep() = default;

// Names match case-insensitively on the part before the first '=', so setting "U_Tel" after
// "u_Tel" replaces that line with the new spelling instead of adding a second one.
void TRep::SetVariable(const QString &name, const QString &value)
{
    if (name.isEmpty())
        return;
    const QString line = name + QLatin1Char('=') + (value.isEmpty() ? QStringLiteral(" ") : value);
    for (QString &v : m_variables)
        if (v.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
            v = line;
            return;
        }
    m_variables << line;
}

void TRep::AddDataSet(const QString &name, std::shared_ptr<TReportData> data) { m_dataSets.emplace_back(name, std::move(data)); }

// Names follow the vector index, so three sets become d0, d1 and d2. They are appended, not
// replaced, so a second call adds another d0 after the first.
void TRep::AddDataSets(const TReportDataSets &dataSets)
{
    for (size_t i = 0; i < dataSets.size(); ++i)
        AddDataSet(QStringLiteral("d%1").arg(i), dataSets[i]);
}

// Resets the form to its default, so a later save uses it. Builds a root with one page of fixed
// size and 10 on every margin. The tag and title are left alone.
void TRep::ClearReport()
{
    m_form = TReportForm();
    m_report = std::make_unique<TReportNode>(QStringLiteral("TfrxReport"));
    m_report->SetAttr(QStringLiteral("Version"), QStringLiteral("4.0"));
    auto page = std::make_unique<TReportNode>(QStringLiteral("TfrxReportPage"));
    page->SetAttr(QStringLiteral("Name"), QStringLiteral("Page1"));
    page->SetAttr(QStringLiteral("PaperWidth"), QStringLiteral("210"));
    page->SetAttr(QStringLiteral("PaperHeight"), QStringLiteral("297"));
    page->SetAttr(QStringLiteral("PaperSize"), QStringLiteral("9"));
    for (const char *margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        page->SetAttr(QLatin1String(margin), QStringLiteral("10"));
    m_report->AddChild(std::move(page));
}

void TRep::LoadFromBytes(const QByteArray &bytes)
{
    try {
        load(bytes);
    } catch (const Exception &e) {
        throw Named(e);
    }
}

// Reads into a local form first, so m_report and m_form change only after Load returns; a throw
// leaves both as they were.
void TRep::load(const QByteArray &bytes)
{
    TReportForm form;
    m_report = TReportFile::Load(bytes, &form);
    m_form = form;
}

// An Id with no row, or a row without an Fr3File column, gives empty bytes, which LoadFromDatabase
// treats as no template.
QByteArray TRep::StoredBytes(int id)
{
    TRecordSet &scratch = ScratchSet();
    scratch.Open(QStringLiteral("select * from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    const TDataSet &ds = scratch.DataSet();
    const TField *blob = ds.IsEmpty() ? nullptr : ds.FindField(QStringLiteral("Fr3File"));
    return blob ? blob->AsBytes() : QByteArray();
}

// Clears first, so an entry without stored bytes ends as the empty report with this Id as its tag.
// The title comes from a separate query before the bytes and stays empty when the row is missing.
void TRep::LoadFromDatabase(int id)
{
    ClearReport();
    m_tag = id;
    m_title.clear();
    {
        TRecordSet &scratch = ScratchSet();
        scratch.Open(QStringLiteral("select Title from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
        if (!scratch.DataSet().IsEmpty())
            m_title = scratch.DataSet().FieldByName(QStringLiteral("Title"))->AsString();
    }
    const QByteArray bytes = StoredBytes(id);
    if (bytes.isEmpty())
        return;
    // the box of an unreadable template names it itself
    try {
        load(bytes);
    } catch (const Exception &e) {
        // Unlike LoadFromBytes, the message gets no title in front; the exception carries the Id
        // instead.
        throw EUnreadableReport(id, e.message());
    }
}

// With no title the exception is returned unchanged. Otherwise only its message is kept, under the
// title. Because the return type is Exception by value, a subclass such as EUnreadableReport comes
// back as a plain Exception either way.
Exception TRep::Named(const Exception &e) const
{
    return m_title.isEmpty() ? e : Exception(QStringLiteral("报表 \"%1\": %2").arg(m_title, e.message()));
}

// Serialises in the form the template was loaded in, and refuses an oversized result before
// touching the database. The existence check runs before the transaction opens; the write and the
// audit entry, which holds the saved bytes as text, are committed together at the end.
void TRep::SaveToDatabase()
{
    QByteArray bytes = TReportFile::Save(*m_report, m_form);
    TReportFile::CheckSize(bytes.size());
    // The blob goes in as a read-only stream over the saved bytes; the Id is the only plain
    // parameter.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TRecordSet &scratch = ScratchSet();
    scratch.Open(QStringLiteral("select 1 from report where Id=:Id"), {DBParam(QStringLiteral("Id"), m_tag)});
    const bool exists = !scratch.DataSet().IsEmpty();
    TTransaction transaction;
    Database().Execute(exists ? QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id")
                              : QStringLiteral("insert into report (Fr3File,Id)values(:Fr3File,:Id)"),
                       {DBParam(QStringLiteral("Id"), m_tag)}, {{QStringLiteral("Fr3File"), &stream}});
    TAuditTrail().Log(QStringLiteral("report"), m_tag, m_title, AuditAction::TemplateSaved, QStringLiteral("Fr3File"), QString(),
                      TAuditTrail::Text(bytes));
    transaction.Commit();
}

// InsertWithNewId passes the candidate Id to the lambda and gets back the affected row count. The
// entry is created without Fr3File, which LoadFromDatabase then reads as an empty report.
int TRep::AddReport(const QString &title, int groupId)
{
    return InsertWithNewId(Database(), QStringLiteral("report"), [&](int id) {
               const int rows = Database().Execute(QStringLiteral("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"),
                                                   {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("GroupId"), groupId),
                                                    DBParam(QStringLiteral("Title"), title)});
               TAuditTrail().Added(QStringLiteral("report"), id);
               return rows;
           })
        .Id;
}

void TRep::DeleteReport(int id)
{
    TTransaction transaction;
    // The audit call comes first, while the row still exists; both steps are committed together.
    TAuditTrail().Deleting(QStringLiteral("report"), id);
    Database().Execute(QStringLiteral("delete from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    transaction.Commit();
}

void TRep::RenameReport(int id, const QString &title)
{
    TTransaction transaction;
    TAuditTrail audit;
    // The row is read before the update and handed to Updated afterwards, so the audit gets the
    // entry as it was before the title changed.
    const TAuditRow stored = audit.Read(QStringLiteral("report"), id);
    Database().Execute(QStringLiteral("update report set Title=:Title where Id=:Id"),
                       {DBParam(QStringLiteral("Title"), title), DBParam(QStringLiteral("Id"), id)});
    audit.Updated(stored);
    transaction.Commit();
}

// Returns the text after the first '=' of the first line whose name matches case-insensitively;
// for example, "u_Tel= " gives a single blank. No match gives an invalid QVariant. Every line is
// built by SetVariable, so eq is never -1.
QVariant TRep::Value(const QString &name) const
{
    for (const QString &v : m_variables) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (v.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return v.mid(eq + 1);
    }
    return QVariant();
}

std::unique_ptr<TPreparedReport> TRep::Prepare(const std::function<bool(int, int)> &progress) const
{
    return prepare(*m_report, progress);
}

std::unique_ptr<TPreparedReport> TRep::Prepare(const TPageSetup &setup, const std::function<bool(int, int)> &progress) const
{
    // Works on a copy, so the page setup never reaches m_report or a later save.
    TReportNode copy(*m_report);
    setup.ApplyTo(copy);
    return prepare(copy, progress);
}

std::unique_ptr<TPreparedReport> TRep::prepare(const TReportNode &report, const std::function<bool(int, int)> &progress) const
{
    try {
        // The engine is local and pulls variables through Value while it runs, so it sees the
        // variables as they stand when Prepare is called. Data sets are registered in the order
        // they were added.
        TReportEngine engine(report);
        for (const auto &[name, data] : m_dataSets)
            engine.AddData(name, data.get());
        engine.ValueCallback = [this](const QString &name) { return Value(name); };
        engine.Progress = progress;
        return engine.Prepare();
    } catch (const Exception &e) {
        throw Named(e);
    }
}

void TRep::Preview(int id, QWidget *parent)
{
    // Loading replaces only the template, form, tag and title, so data sets and variables added
    // before still apply.
    LoadFromDatabase(id);
    TPreviewFrm::ShowReport(*this, parent);
}

void TRep::Design(int id, QWidget *parent)
{
    LoadFromDatabase(id);
    TDesignerFrm designer(*this, parent);
    designer.exec();
}

TProjRep::TProjRep()
{
    // Each value is taken from the company profile or the current operator at construction; an
    // empty one is stored as a blank by SetVariable.
    const TCompany &company = Company();
    SetVariable(QStringLiteral("u_Company"), company.CompanyName);
    SetVariable(QStringLiteral("u_Tel"), company.Tel);
    SetVariable(QStringLiteral("u_Fax"), company.Fax);
    SetVariable(QStringLiteral("u_Address"), company.Address);
    SetVariable(QStringLiteral("u_Zip"), company.Zip);
    SetVariable(QStringLiteral("u_Operator"), CurrentOperator().LoginId());
}

void TProjRep::Print(const TReportDataSets &dataSets, int groupId, QWidget *parent)
{
    // The print right is checked before anything is built. Designing is offered only with the
    // second right. The window gets a pointer to the local rep, which lives until exec returns.
    CheckRight(Rights::Print);
    TProjRep rep;
    rep.AddDataSets(dataSets);
    TReporterFrm frm(parent);
    frm.SetCanDesign(HasRight(Rights::PrintDesign));
    frm.SetGroupId(groupId);
    frm.SetReper(&rep);
    frm.exec();
}

void TProjRep::PreviewReport(const TReportDataSets &dataSets, int id, QWidget *parent)
{
    CheckRight(Rights::Print);
    TProjRep rep;
    rep.AddDataSets(dataSets);
    rep.Preview(id, parent);
}

void TProjRep::PrintRec(int equipmentId, QWidget *parent)
{
    // The equipment set is a local that lives until Print returns, which covers the whole modal
    // window reading from it.
    TEquipmentCustomSet set;
    set.OpenById(equipmentId);
    Print(EqiCardDataSets(set.Query()), ReportGroup::EquipmentCard, parent);
}
