#include "fieldcaptions.h"

#include "admin/options.h"

#include <QList>
#include <QPair>

namespace {

const QStringList ClassDefaults = {QStringLiteral("类别一"), QStringLiteral("类别二"), QStringLiteral("类别三"),
                                   QStringLiteral("类别四"), QStringLiteral("类别五"), QStringLiteral("类别六")};

// Option position -> column name; the customisable captions.
const QList<QPair<int, QString>> &positions()
{
    static const QList<QPair<int, QString>> list = [] {
        QList<QPair<int, QString>> l;
        const QString letters = QStringLiteral("ABCDEF");
        for (int i = 0; i < 6; ++i)
            l.append({12 + i, QStringLiteral("Class") + letters[i]});
        for (int i = 1; i <= 6; ++i)
            l.append({24 + i, QStringLiteral("Str%1").arg(i)});
        for (int i = 1; i <= 9; ++i)
            l.append({30 + i, QStringLiteral("Float%1").arg(i)});
        for (int i = 1; i <= 3; ++i)
            l.append({39 + i, QStringLiteral("Date%1").arg(i)});
        // accessories and spare parts: kept here so that the option screen can show them
        for (int i = 1; i <= 3; ++i)
            l.append({42 + i, QStringLiteral("AccStr%1").arg(i)});
        for (int i = 1; i <= 3; ++i)
            l.append({46 + i, QStringLiteral("AccFloat%1").arg(i)});
        for (int i = 1; i <= 4; ++i)
            l.append({54 + i, QStringLiteral("PartStr%1").arg(i)});
        for (int i = 1; i <= 5; ++i)
            l.append({58 + i, QStringLiteral("PartFloat%1").arg(i)});
        return l;
    }();
    return list;
}

} // namespace

TFieldCaptions::TFieldCaptions() { setDefaults(); }

void TFieldCaptions::setDefaults()
{
    const QList<QPair<QString, QString>> fixed = {
        {QStringLiteral("Id"), QStringLiteral("ID")},
        {QStringLiteral("Code"), QStringLiteral("设备编号")},
        {QStringLiteral("EqiName"), QStringLiteral("设备名称")},
        {QStringLiteral("PartNo"), QStringLiteral("型号规格")},
        {QStringLiteral("MainCode"), QStringLiteral("主机编号")},
        {QStringLiteral("Manufactory"), QStringLiteral("制造厂家")},
        {QStringLiteral("DurableYears"), QStringLiteral("耐用年限")},
        {QStringLiteral("Weight"), QStringLiteral("重量(kg)")},
        {QStringLiteral("Power"), QStringLiteral("总功率(kw)")},
        {QStringLiteral("Jcoefficient"), QStringLiteral("机系数")},
        {QStringLiteral("Dcoefficient"), QStringLiteral("电系数")},
        {QStringLiteral("Rcoefficient"), QStringLiteral("热系数")},
        {QStringLiteral("BuyDate"), QStringLiteral("购置日期")},
        {QStringLiteral("ChkAcpt"), QStringLiteral("验收情况")},
        {QStringLiteral("Status"), QStringLiteral("设备状况")},
        {QStringLiteral("UseDeptId"), QStringLiteral("部门编码")},
        {QStringLiteral("UseDeptName"), QStringLiteral("使用部门")},
        {QStringLiteral("UseDeptPath"), QStringLiteral("使用部门全称")},
        {QStringLiteral("FixPlace"), QStringLiteral("安装地点")},
        {QStringLiteral("FactoryDate"), QStringLiteral("出厂日期")},
        {QStringLiteral("FactoryCode"), QStringLiteral("出厂编号")},
        {QStringLiteral("UseDate"), QStringLiteral("启用日期")},
        {QStringLiteral("FundSource"), QStringLiteral("资金来源")},
        {QStringLiteral("Functionary"), QStringLiteral("操作员")},
        {QStringLiteral("OriginalValue"), QStringLiteral("设备原值")},
        {QStringLiteral("Remark"), QStringLiteral("备注")},
        {QStringLiteral("FinanceType"), QStringLiteral("财务类别")},
        {QStringLiteral("DepreciationYears"), QStringLiteral("折旧年限")},
        {QStringLiteral("AddTime"), QStringLiteral("添加时间")},
        // the repair form's two captions
        {QStringLiteral("RepairFactory"), QStringLiteral("维修人员")},
        {QStringLiteral("RepairCost"), QStringLiteral("维修工时")},
    };
    for (const auto &[name, caption] : fixed)
        SetCaption(name, caption);
    for (int i = 0; i < 6; ++i)
        SetAtPosition(12 + i, ClassDefaults[i]);
    for (int i = 1; i <= 6; ++i)
        SetAtPosition(24 + i, QStringLiteral("字符型%1").arg(i));
    for (int i = 1; i <= 9; ++i)
        SetAtPosition(30 + i, QStringLiteral("数字型%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        SetAtPosition(39 + i, QStringLiteral("日期型%1").arg(i));
    for (int i = 1; i <= 3; ++i) {
        SetAtPosition(42 + i, QStringLiteral("字符型%1").arg(i));
        SetAtPosition(46 + i, QStringLiteral("数字型%1").arg(i));
    }
    for (int i = 1; i <= 4; ++i)
        SetAtPosition(54 + i, QStringLiteral("字符型%1").arg(i + 4));
    for (int i = 1; i <= 5; ++i)
        SetAtPosition(58 + i, QStringLiteral("数字型%1").arg(i));
}

QString TFieldCaptions::Caption(const QString &name) const { return m_captions.value(name.toLower(), name); }

void TFieldCaptions::SetCaption(const QString &name, const QString &caption) { m_captions.insert(name.toLower(), caption); }

bool TFieldCaptions::IsCaptionPosition(int position) { return !NameAtPosition(position).isEmpty(); }

QString TFieldCaptions::NameAtPosition(int position)
{
    for (const auto &[pos, name] : positions())
        if (pos == position)
            return name;
    return QString();
}

QList<int> TFieldCaptions::CaptionPositions()
{
    QList<int> out;
    for (const auto &entry : positions())
        out.append(entry.first);
    return out;
}

void TFieldCaptions::SetAtPosition(int position, const QString &caption)
{
    const QString name = NameAtPosition(position);
    if (!name.isEmpty())
        SetCaption(name, caption);
}

void TFieldCaptions::Load(const std::function<QString(int position)> &optionList)
{
    for (const auto &[pos, name] : positions())
        SetCaption(name, optionList(pos));
}

TFieldCaptions &FieldCaptions()
{
    static TFieldCaptions captions;
    return captions;
}

void LoadFieldCaptions()
{
    FieldCaptions().Load([](int position) { return Options().GetList(position); });
}
