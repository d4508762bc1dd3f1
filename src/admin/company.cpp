/*
 * Keeps the company record: it loads the row with Id 0 into the members, checks text lengths, and
 * saves with an update or an insert. Load and Exists both use the shared scratch record set and
 * close it afterwards. Save writes inside one transaction together with an audit entry. Company()
 * returns the session's single instance.
 */
#include "company.h"
#include "data/sessionslot.h"

#include "data/audittrail.h"

#include "keyvalue.h"

#include "data/errors.h"
#include "data/recordset.h"
#include "data/textlimits.h"
#include "data/codepage.h"

// Each entry ties a caption, a member pointer, an editor name and a maximum length together. Save
// walks this table to check every limited text field.
const TCompanyText CompanyTexts[6] = {
    {&TCompany::CompanyName, u"企业名称", "edtCompanyName", 100}, {&TCompany::Manager, u"负责人", "edtLawman", 50},
    {&TCompany::Tel, u"联系电话", "edtTel", 50},                  {&TCompany::Address, u"地址", "edtAddress", 200},
    {&TCompany::Zip, u"邮编", "edtZip", 20},                      {&TCompany::Fax, u"传真号码", "edtFax", 50},
};

void TCompany::Load()
{
    TRecordSet &set = ScratchSet();
    // Members are filled only when Open returns 1. Otherwise they keep their previous values.
    if (set.Open(QStringLiteral("select * from Company where Id=:Id"), {DBParam(QStringLiteral("Id"), 0)}) == 1) {
        const TDataSet &ds = set.DataSet();
        auto text = [&ds](const char *name) { return ds.FieldByName(QLatin1String(name))->AsString(); };
        Id = ds.FieldByName(QStringLiteral("Id"))->Value().toInt();
        CompanyName = text("CompanyName");
        Manager = text("Manager");
        Tel = text("Tel");
        Fax = text("Fax");
        Address = text("Address");
        Zip = text("Zip");
        Profile = text("Profile");
        UseCount = ds.FieldByName(QStringLiteral("UseCount"))->Value().toInt();
        Updated = VariantAsBool(ds.FieldByName(QStringLiteral("Updated"))->Value());
    }
    // The scratch set is shared, so it is closed whether or not a row was found.
    set.DataSet().Close();
}

bool TCompany::Exists() const
{
    TRecordSet &set = ScratchSet();
    const bool found = set.Open(QStringLiteral("select 1 from Company where Id=:Id"), {DBParam(QStringLiteral("Id"), Id)}) == 1;
    set.DataSet().Close();
    return found;
}

void TCompany::Save()
{
    // All six lengths are checked before the transaction starts, so a text that is too long stops
    // the save before anything is written.
    for (const TCompanyText &t : CompanyTexts)
        CheckTextLength(QString::fromUtf16(t.Caption), this->*t.Value, t.Size);
    const TDBParameters params = {
        DBParam(QStringLiteral("Id"), Id),           DBParam(QStringLiteral("CompanyName"), CompanyName),
        DBParam(QStringLiteral("Manager"), Manager), DBParam(QStringLiteral("Tel"), Tel),
        DBParam(QStringLiteral("Fax"), Fax),         DBParam(QStringLiteral("Address"), Address),
        DBParam(QStringLiteral("Zip"), Zip),         DBParam(QStringLiteral("Profile"), Profile),
        DBParam(QStringLiteral("Updated"), Updated),
    };
    TTransaction transaction;
    TAuditTrail audit;
    // The stored row is read before the write, so the audit trail can record the old values as an
    // update.
    const TAuditRow stored = audit.Read(QStringLiteral("Company"), Id);
    // Exists decides between update and insert by the current Id.
    if (Exists())
        Database().Execute(QStringLiteral("update Company set CompanyName=:CompanyName,Manager=:Manager,Tel=:Tel,Fax=:Fax,"
                                          "Address=:Address,Zip=:Zip,Profile=:Profile,Updated=:Updated where Id=:Id"),
                           params);
    else
        Database().Execute(QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated) "
                                          "values (:Id,:CompanyName,:Manager,:Tel,:Fax,:Address,:Zip,:Profile,:Updated)"),
                           params);
    if (stored.Found)
        audit.Updated(stored);
    else
        audit.Added(QStringLiteral("Company"), Id);
    transaction.Commit();
}

// AnsiLength counts the name in the ANSI code page rather than in characters, and a length of 7 or
// less counts as not filled.
bool TCompany::IsFilled() const { return AnsiLength(CompanyName) > 7; }

TCompany &Company() { return TSessionSlot<TCompany>::Get("Company()"); }
