#include "rights.h"

#include "operator.h"

const QList<TRight> &RightsList()
{
    static const QList<TRight> rights = {
        {118, QStringLiteral("设备增加")},
        {119, QStringLiteral("设备修改")},
        {120, QStringLiteral("设备删除")},
        {121, QStringLiteral("设备导入权限")},
        {113, QStringLiteral("设备图片增加权限")},
        {112, QStringLiteral("设备图片删除权限")},
        {114, QStringLiteral("设备图片修改权限")},
        {115, QStringLiteral("设备附件增加权限")},
        {116, QStringLiteral("设备附件修改权限")},
        {117, QStringLiteral("设备附件删除权限")},
        {102, QStringLiteral("调拨管理")},
        {103, QStringLiteral("维修管理")},
        {104, QStringLiteral("验收管理")},
        {105, QStringLiteral("文档管理")},
        {107, QStringLiteral("选项设置")},
        {108, QStringLiteral("部门设置")},
        {109, QStringLiteral("统计查阅权限")},
        {0, QStringLiteral("清除数据")},
        {9, QStringLiteral("备份设置")},
        {1, QStringLiteral("选项设置")},
        {7, QStringLiteral("文档菜单设置权限")},
        {10000, QStringLiteral("公司信息设置")},
        {100001, QStringLiteral("操作员及权限管理")},
        {10002, QStringLiteral("打印")},
        {10003, QStringLiteral("打印设计")},
        {10004, QStringLiteral("数据导出")},
        {10008, QStringLiteral("列选择")},
        {10006, QStringLiteral("列样式保存")},
        {10005, QStringLiteral("备份设置")},
        {10007, QStringLiteral("工具菜单设置")},
    };
    return rights;
}

QString JoinRights(const QList<int> &numbers)
{
    QString text;
    for (int n : numbers)
        text += QStringLiteral(",%1,").arg(n);
    return text;
}

bool RightsHold(const QString &rights, int number) { return rights.contains(QStringLiteral(",%1,").arg(number)); }

bool HasRight(int right) { return CurrentOperator().HasRight(right); }

void CheckRight(int right) { CurrentOperator().CheckRight(right, true); }
