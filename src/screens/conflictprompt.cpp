/*
 * Turns a row conflict into the user's answer: a deleted record only gets a message box, otherwise
 * a three-button warning shows the conflict's description above the question.
 */
#include "conflictprompt.h"

#include "data/messagebox.h"

namespace {

// Buttons map by position: 0 (reload) to Reload, 1 to Overwrite, and any other value, including
// the third button, to Edit.
TConflictAnswer ask(const RRowConflict &conflict, const QString &question, const QString &overwrite, const QString &stay)
{
    const int choice = Choose(MessageBoxes::Kind::Warning, conflict.Describe() + QStringLiteral("\r\n\r\n") + question,
                              {QStringLiteral("重新读取"), overwrite, stay});
    switch (choice) {
    case 0: return TConflictAnswer::Reload;
    case 1: return TConflictAnswer::Overwrite;
    default: return TConflictAnswer::Edit;
    }
}

} // namespace

TConflictAnswer AskSaveConflict(const RRowConflict &conflict)
{
    if (conflict.Deleted) {
        Warn(conflict.Describe() + QStringLiteral("\r\n\r\n您的修改还没有保存."));
        return TConflictAnswer::Edit;
    }
    QString overwrite = QStringLiteral("覆盖保存: 用您的内容覆盖其他用户的修改");
    QStringList kept;
    // Each derived field is named by its caption, or by its field name when the caption is empty,
    // together with the field it comes from, and the list is appended to the overwrite line.
    for (const RFieldChange &c : conflict.DerivedChanges())
        kept << QStringLiteral("%1 (由%2决定)").arg(c.Caption.isEmpty() ? c.Field : c.Caption, c.DerivedFrom);
    if (!kept.isEmpty())
        overwrite += QStringLiteral(", 但 %1 保留保存的内容").arg(kept.join(QStringLiteral(", ")));
    return ask(conflict, QStringLiteral("重新读取: 放弃您的修改, 显示保存的内容;\r\n%1;\r\n返回编辑: 继续编辑, 暂不保存.").arg(overwrite),
               QStringLiteral("覆盖保存"), QStringLiteral("返回编辑"));
}

TConflictAnswer AskDeleteConflict(const RRowConflict &conflict)
{
    // A record already gone cannot be deleted again, so it is only reported and reloaded without
    // asking.
    if (conflict.Deleted) {
        Inform(conflict.Describe());
        return TConflictAnswer::Reload;
    }
    return ask(conflict, QStringLiteral("重新读取: 不删除, 显示保存的内容;\r\n仍然删除: 连同其他用户的修改一起删除;\r\n取消: 不删除."),
               QStringLiteral("仍然删除"), QStringLiteral("取消"));
}
