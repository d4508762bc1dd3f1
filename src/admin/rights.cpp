/*
 * Keeps the table of grantable rights with their captions, and the helpers that build, test and
 * compare rights texts, where each right is stored as its number between two commas. The checks
 * against the signed-in operator go straight to CurrentOperator().
 */
#include "rights.h"

#include "operator.h"

#include <QSet>

const QList<TRight> &RightsList()
{
    // The list is built once, on the first call, and every later call returns a reference to the
    // same static list.
    static const QList<TRight> rights = {
        {Rights::EquipmentAdd, QStringLiteral("设备增加")},
        {Rights::EquipmentEdit, QStringLiteral("设备修改")},
        {Rights::EquipmentDelete, QStringLiteral("设备删除")},
        {Rights::EquipmentImport, QStringLiteral("设备导入权限")},
        {Rights::PictureAdd, QStringLiteral("设备图片增加权限")},
        {Rights::PictureDelete, QStringLiteral("设备图片删除权限")},
        {Rights::PictureEdit, QStringLiteral("设备图片修改权限")},
        {Rights::AttachmentAdd, QStringLiteral("设备附件增加权限")},
        {Rights::AttachmentEdit, QStringLiteral("设备附件修改权限")},
        {Rights::AttachmentDelete, QStringLiteral("设备附件删除权限")},
        {Rights::Moves, QStringLiteral("调拨管理")},
        {Rights::Repairs, QStringLiteral("维修管理")},
        {Rights::Acceptance, QStringLiteral("验收管理")},
        {Rights::Documents, QStringLiteral("文档管理")},
        {Rights::Options, QStringLiteral("选项设置")},
        {Rights::Departments, QStringLiteral("部门设置")},
        {Rights::Statistics, QStringLiteral("统计查阅权限")},
        {Rights::ClearData, QStringLiteral("清除数据")},
        {Rights::Backup, QStringLiteral("备份设置")},
        {Rights::OptionsOld, QStringLiteral("选项设置")},
        {Rights::DocumentMenu, QStringLiteral("文档菜单设置权限")},
        {Rights::Company, QStringLiteral("公司信息设置")},
        {Rights::Operators, QStringLiteral("操作员及权限管理")},
        {Rights::Print, QStringLiteral("打印")},
        {Rights::PrintDesign, QStringLiteral("打印设计")},
        {Rights::ExportGrid, QStringLiteral("数据导出")},
        {Rights::PickColumns, QStringLiteral("列选择")},
        {Rights::SaveLayout, QStringLiteral("列样式保存")},
        {Rights::BackupOld, QStringLiteral("备份设置")},
        {Rights::ToolsMenu, QStringLiteral("工具菜单设置")},
        {Rights::AuditLog, QStringLiteral("操作日志查阅")},
        {Rights::Depreciation, QStringLiteral("折旧管理")},
        {Rights::Plans, QStringLiteral("计划管理")},
        {Rights::StockTake, QStringLiteral("盘点管理")},
        {Rights::Parts, QStringLiteral("备件管理")},
    };
    return rights;
}

QString JoinRights(const QList<int> &numbers)
{
    QString text;
    // An empty list gives an empty text, which holds no right.
    for (int n : numbers)
        text += QStringLiteral(",%1,").arg(n);
    return text;
}

// Both commas are needed so that one number is not found inside another. In ",102,,103," the test
// for right 2 looks for ",2," and fails, even though "02," occurs.
bool RightsHold(const QString &rights, int number) { return rights.contains(QStringLiteral(",%1,").arg(number)); }

bool SameRights(const QString &a, const QString &b)
{
    // Splitting on commas and dropping empty parts turns ",102,,103," into {"102", "103"}. Because
    // the result is a set, order and repeats do not matter. The numbers are compared as text.
    const auto numbers = [](const QString &rights) {
        const QStringList parts = rights.split(QLatin1Char(','), Qt::SkipEmptyParts);
        return QSet<QString>(parts.cbegin(), parts.cend());
    };
    return numbers(a) == numbers(b);
}

bool HasRight(int right) { return CurrentOperator().HasRight(right); }

void CheckRight(int right) { CurrentOperator().CheckRight(right); }
