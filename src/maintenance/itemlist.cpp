/*
 * Helpers shared by the list dialogs: filling a list or a menu from a record set, adding command
 * buttons, reading the selected Id and composing the message about missing entries.
 */
#include "itemlist.h"

#include "data/recordset.h"
#include "data/messagebox.h"
#include "widgets/commandroute.h"

#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

void FillItemList(QListWidget *list, const TRecordSet &set, const TField *id, const TField *title)
{
    list->clear();
    TDataSet &rows = set.DataSet();
    // The field pointers read the current row, so they follow the cursor as it moves; each item
    // keeps its Id under Qt::UserRole.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        auto *item = new QListWidgetItem(title->AsString(), list);
        item->setData(Qt::UserRole, id->AsInteger());
    }
}

void AddMenuItems(QMenu *menu, const TRecordSet &set, const TField *id, const TField *title, const TField *note,
                  const std::function<void(int id)> &open)
{
    TDataSet &rows = set.DataSet();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QAction *item = menu->addAction(title->AsString());
        // The Id is copied out while this row is current, since the lambda runs later, after the
        // cursor has moved on.
        const int itemId = id->AsInteger();
        item->setData(itemId);
        item->setStatusTip(note->AsString());
        item->setToolTip(note->AsString());
        TCommandRoute::Connect(item, &QAction::triggered, menu, [open, itemId] { open(itemId); });
    }
}

void AddCommandButton(QLayout *layout, const QString &caption, const QString &name, std::function<void()> command)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    layout->addWidget(button);
    TCommandRoute::Connect(button, &QPushButton::clicked, button, std::move(command));
}

int SelectedItemId(QListWidget *list, const QString &noSelectionMessage)
{
    QListWidgetItem *item = list->currentItem();
    // A current item that is not selected counts as no selection; -1 comes after the hint.
    if (!item || !item->isSelected()) {
        ShowHint(noSelectionMessage);
        return -1;
    }
    return item->data(Qt::UserRole).toInt();
}

QString ProblemsText(const QStringList &problems)
{
    QString text = QStringLiteral("请按以下提示完成各项内容:\t\r");
    // Each problem goes on its own line after the heading, and the text ends with a period.
    for (const QString &problem : problems)
        text += QLatin1Char('\r') + problem;
    return text + QLatin1Char('.');
}

QString EmptyFieldProblem(const QString &caption) { return QStringLiteral("\"%1\" 不能为空").arg(caption); }
