#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QLayout;
class QListWidget;
class QMenu;
class TField;
class TRecordSet;

// The lists of the document manager and the tools settings: one item per row of a set, its
// title shown and its Id kept with it.
void FillItemList(QListWidget *list, const TRecordSet &set, const TField *id, const TField *title);
// The main window's menu items of the same rows: caption the title, hint the note; a click
// hands the Id to Open, through the program's error route.
void AddMenuItems(QMenu *menu, const TRecordSet &set, const TField *id, const TField *title, const TField *note,
                  const std::function<void(int id)> &open);
// A button beside the list whose command runs through the program's error route.
void AddCommandButton(QLayout *layout, const QString &caption, const QString &name, std::function<void()> command);
// The Id of the selected item, or -1 with the message (captioned "提示") when nothing is selected.
int SelectedItemId(QListWidget *list, const QString &noSelectionMessage);

// The text of the editors' "fill in" message: each problem on its own line.
QString ProblemsText(const QStringList &problems);
// 标题 in ASCII double quotation marks followed by " 不能为空", and so on for other captions.
QString EmptyFieldProblem(const QString &caption);
