/*
 * Runs a report without a window from command-line arguments. Parse pulls the flags and checks
 * that a template and at least one output are given. Run loads the template from the report table
 * or from a file, chooses the data sets by report group, prepares the report once and writes each
 * requested export. The group comes from --group when given, otherwise from the stored entry's
 * GrpId, otherwise the equipment list for a file.
 */
#include "reportcommand.h"

#include "data/errors.h"
#include "eqicardfields.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "ledger/move.h"
#include "ledger/newid.h"
#include "ledger/repair.h"
#include "preparedreport.h"
#include "rep.h"
#include "reportexport.h"
#include "reportfile.h"
#include "reportgroup.h"
#include "reportgroupdata.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Only the first occurrence of the flag counts. An absent flag, or an explicitly empty value,
// gives an empty string that callers treat as not given. A flag that comes last or is followed by
// another "--" word throws, so "--pdf --rtf x" fails on --pdf.
QString valueOf(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return QString();
    if (at + 1 >= args.size() || args.at(at + 1).startsWith(QLatin1String("--")))
        throw Exception(QStringLiteral("参数 %1 后面缺少取值.").arg(name));
    return args.at(at + 1);
}

// For example, "--group 101" gives 101, "--group abc" throws, and no --group gives the fallback.
int number(const QStringList &args, const QString &name, int fallback)
{
    const QString text = valueOf(args, name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("参数 %1 的取值 \"%2\" 不是整数.").arg(name, text));
    return v;
}

} // namespace

TReportCommand TReportCommand::Parse(const QStringList &arguments)
{
    TReportCommand c;
    c.Report = valueOf(arguments, QStringLiteral("--report"));
    // A Group of -1 means that Run decides; an Id of 0 means none. Both outputs may be asked for
    // at once.
    c.Group = number(arguments, QStringLiteral("--group"), -1);
    c.Id = number(arguments, QStringLiteral("--id"), 0);
    c.Pdf = valueOf(arguments, QStringLiteral("--pdf"));
    c.Rtf = valueOf(arguments, QStringLiteral("--rtf"));
    if (c.Report.isEmpty())
        throw Exception(QStringLiteral("缺少 --report 报表编号或模板文件."));
    if (c.Pdf.isEmpty() && c.Rtf.isEmpty())
        throw Exception(QStringLiteral("缺少 --pdf 或 --rtf 输出文件."));
    return c;
}

int TReportCommand::Run() const
{
    TProjRep rep;
    int group = Group;
    bool isId = false;
    // A Report that parses as an integer is always taken as an Id, so a file named "12" is never
    // read as a template.
    const int reportId = Report.toInt(&isId);
    if (isId) {
        // Checking the row first makes an unknown Id fail with its own message; LoadFromDatabase
        // alone would load an empty report for it.
        const QVariant stored = ScalarValue(Database(), QStringLiteral("select GrpId from report where Id=:Id"), {DBParam(QStringLiteral("Id"), reportId)});
        if (!stored.isValid())
            throw Exception(QStringLiteral("没有编号为 %1 的报表模板.").arg(reportId));
        rep.LoadFromDatabase(reportId);
        if (group < 0)
            group = stored.toInt();
    } else {
        if (!QFileInfo::exists(Report))
            throw Exception(QStringLiteral("报表模板文件 \"%1\" 不存在.").arg(Report));
        rep.SetTitle(QDir::toNativeSeparators(Report));
        // A failed read of the file is rethrown with its native path as the title. The file is
        // then saved to bytes and loaded through the same LoadFromBytes path as any other
        // template.
        std::unique_ptr<TReportNode> file;
        try {
            file = TReportFile::LoadFile(Report);
        } catch (const Exception &e) {
            throw rep.Named(e);
        }
        rep.LoadFromBytes(TReportFile::Save(*file));
        if (group < 0)
            group = ReportGroup::EquipmentList;
    }
    TEquipmentSet equipment;
    TEquipmentWhere equipmentWhere;
    TMoveSet moves;
    TMoveWhere moveWhere;
    TRepairSet repairs;
    TRepairWhere repairWhere;
    switch (group) {
    case ReportGroup::EquipmentList:
        // List groups search with default criteria and hand over the result as d0 and the criteria
        // set as d1.
        equipment.Search(equipmentWhere);
        rep.AddDataSets({ReportData(equipment.Query()), ReportData(equipmentWhere.DataSet())});
        break;
    case ReportGroup::MoveList:
        moves.Search(moveWhere);
        rep.AddDataSets({ReportData(moves.Query()), ReportData(moveWhere.DataSet())});
        break;
    case ReportGroup::RepairList: {
        QStringList lines;
        repairs.Search(repairWhere, lines);
        rep.AddDataSets({ReportData(repairs.Query()), ReportData(repairWhere.DataSet())});
        break;
    }
    case ReportGroup::EquipmentCard:
        // The equipment card needs a positive --id that matches a row.
        if (Id <= 0)
            throw Exception(QStringLiteral("打印一台设备要用 --id 指定设备的 Id."));
        equipment.OpenById(Id);
        if (equipment.Query().IsEmpty())
            throw Exception(QStringLiteral("没有 Id 为 %1 的设备.").arg(Id));
        rep.AddDataSets(EqiCardDataSets(equipment.Query()));
        break;
    case ReportGroup::RepairForm:
        // the blank forms: the sets are never opened
        rep.AddDataSets({ReportData(repairs.Query())});
        break;
    case ReportGroup::MoveForm:
        rep.AddDataSets({ReportData(moves.Query())});
        break;
    default:
        // Any other group is served by what a module registered; an unregistered number throws.
        if (const ReportGroupData::TProvider data = ReportGroupData::Find(group)) {
            rep.AddDataSets(data());
            break;
        }
        throw Exception(QStringLiteral("没有编号为 %1 的报表组.").arg(group));
    }
    // Preparing happens once even when both PDF and RTF are written; the returned count is that of
    // the prepared report.
    auto report = rep.Prepare();
    if (!Pdf.isEmpty())
        TReportExport::Pdf(*report, Pdf);
    if (!Rtf.isEmpty())
        TReportExport::Rtf(*report, Rtf);
    return report->PageCount();
}
