/*
 * A dialog that lists the report templates of one group and lets the user preview one and, when
 * design is allowed, create, rename, delete or design them. SetGroupId fills the list from the
 * stored templates and keeps each template's id on its item; each action reads that id through
 * selectedId and reloads the list after changing anything. A template that cannot be read is
 * offered for replacement from a file, saving as it is stored, or deletion.
 */
#include "reporterfrm.h"

#include "widgets/commandroute.h"
#include "data/messagebox.h"
#include "designerfrm.h"
#include "rep.h"
#include "reportfile.h"
#include "repset.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

TReporterFrm::TReporterFrm(QWidget *parent) : QDialog(parent), TaFrm(this)
{
    setObjectName(QStringLiteral("ReporterFrm"));
    setWindowTitle(QStringLiteral("打印"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_new = m_toolBar->addAction(QStringLiteral("新建"));
    TCommandRoute::Connect(m_new, &QAction::triggered, this, &TReporterFrm::NewClick);
    m_new->setObjectName(QStringLiteral("NewBtn"));
    m_toolBar->addSeparator();
    m_delete = m_toolBar->addAction(QStringLiteral("删除"));
    TCommandRoute::Connect(m_delete, &QAction::triggered, this, &TReporterFrm::DeleteClick);
    m_delete->setObjectName(QStringLiteral("DeleteBtn"));
    m_rename = m_toolBar->addAction(QStringLiteral("重命名"));
    TCommandRoute::Connect(m_rename, &QAction::triggered, this, &TReporterFrm::RenameClick);
    m_rename->setObjectName(QStringLiteral("RenameBtn"));
    m_design = m_toolBar->addAction(QStringLiteral("设计"));
    TCommandRoute::Connect(m_design, &QAction::triggered, this, &TReporterFrm::DesignClick);
    m_design->setObjectName(QStringLiteral("DesignBtn"));
    layout->addWidget(m_toolBar);
    m_label = new QLabel(QStringLiteral("请选择一种打印样式"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_label);
    auto *row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_label->setBuddy(m_list);
    row->addWidget(m_list, 1);
    m_preview = new QPushButton(QStringLiteral("预览"), this);
    m_preview->setObjectName(QStringLiteral("Button1"));
    m_preview->setDefault(true);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_preview);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    TCommandRoute::Connect(m_preview, &QPushButton::clicked, this, &TReporterFrm::PreviewClick);
    // Double-clicking an item previews it, like the preview button.
    TCommandRoute::Connect(m_list, &QListWidget::itemDoubleClicked, this, &TReporterFrm::PreviewClick);
    resize(360, 300);
}

void TReporterFrm::SetGroupId(int groupId)
{
    // Setting the group reloads the list at once, so it must be called before the dialog shows
    // templates.
    m_groupId = groupId;
    Reload();
}

// The enabled state of the design action also decides, in unreadable, whether repair choices are
// offered.
void TReporterFrm::SetCanDesign(bool canDesign)
{
    for (QAction *a : {m_new, m_delete, m_rename, m_design})
        a->setEnabled(canDesign);
}

void TReporterFrm::Reload()
{
    m_list->clear();
    TRepSet set;
    set.OpenGroup(m_groupId);
    TDataSet &ds = set.DataSet();
    // Each item shows the title field and keeps the record's id under Qt::UserRole for selectedId.
    for (int row = 0; row < ds.RecordCount(); ++row) {
        auto *item = new QListWidgetItem(ds.CellText(row, set.TitleField), m_list);
        item->setData(Qt::UserRole, ds.CellValue(row, set.IdField).toInt());
    }
    // The first template is selected, so preview works straight away with the default button.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// Returns 0 after telling the user when nothing is selected; every caller treats 0 as a reason to
// stop.
int TReporterFrm::selectedId()
{
    QListWidgetItem *item = m_list->currentItem();
    // A current item that is not selected counts as no choice.
    if (!item || !item->isSelected()) {
        Inform(QStringLiteral("请先从左框列表中选中您要操作的项目."));
        return 0;
    }
    return item->data(Qt::UserRole).toInt();
}

void TReporterFrm::PreviewClick()
{
    const int id = selectedId();
    if (id == 0 || !m_reper)
        return;
    try {
        m_reper->Preview(id, this);
    } catch (const EUnreadableReport &e) {
        unreadable(e);
        return;
    }
    // The dialog closes only after a preview succeeded; after an unreadable template it stays open
    // for another choice.
    close();
}

void TReporterFrm::DesignClick()
{
    const int id = selectedId();
    if (id == 0 || !m_reper)
        return;
    try {
        m_reper->Design(id, this);
    } catch (const EUnreadableReport &e) {
        unreadable(e);
    }
}

void TReporterFrm::unreadable(const EUnreadableReport &error)
{
    // The title comes from the current item, which selectedId already required to exist.
    const QString text = QStringLiteral("报表模板\"%1\"无法读取:\r\n%2").arg(m_list->currentItem()->text(), error.message());
    // Without design rights the user only sees the error.
    if (!m_design->isEnabled()) {
        ShowError(text);
        return;
    }
    // The values follow the button order below; Close, or any other answer, does nothing.
    enum { Replace, SaveRaw, Delete };
    const int choice = Choose(MessageBoxes::Kind::Warning, text + QStringLiteral("\r\n\r\n可以用文件中的模板替换它, 把它原样保存到文件, 或者删除它."),
                              {QStringLiteral("从文件替换..."), QStringLiteral("保存到文件..."), QStringLiteral("删除"), QStringLiteral("关闭")});
    if (choice == Delete) {
        DeleteClick();
        return;
    }
    TCommandRoute::RunPlainCommand([&] {
        if (choice == Replace) {
            const QString path = TDesignerFrm::AskFile(this, false);
            if (path.isEmpty())
                return;
            // stored as the file has it, once it reads as a template
            TRep rep;
            rep.SetTag(error.Id());
            rep.LoadFromBytes(TReportFile::ReadFile(path));
            rep.SaveToDatabase();
        } else if (choice == SaveRaw) {
            const QString path = TDesignerFrm::AskFile(this, true);
            if (!path.isEmpty())
                TReportFile::WriteFile(TRep::StoredBytes(error.Id()), path);
        }
    });
}

bool TReporterFrm::askTitle(const QString &caption, const QString &prompt, QString &title)
{
    bool ok = false;
    // The title passed in is offered as the default text, so a rename starts from the current
    // name.
    title = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, title, &ok);
    return ok;
}

void TReporterFrm::NewClick()
{
    QString title;
    if (!askTitle(QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), title))
        return;
    // A new report goes into the group on show, and the list reloads to show it.
    TRep::AddReport(title, m_groupId);
    Reload();
}

void TReporterFrm::RenameClick()
{
    const int id = selectedId();
    if (id == 0)
        return;
    QString title = m_list->currentItem()->text();
    if (!askTitle(QStringLiteral("修改报表标题"), QStringLiteral("请输入新的报表名称:\t\t"), title))
        return;
    TRep::RenameReport(id, title);
    Reload();
}

void TReporterFrm::DeleteClick()
{
    const int id = selectedId();
    if (id == 0)
        return;
    // Deleting asks for confirmation with the template's title in the question.
    if (!ConfirmOkCancel(QStringLiteral("确定要删除") + m_list->currentItem()->text() + QStringLiteral("吗?"), MessageBoxes::Kind::Warning))
        return;
    TRep::DeleteReport(id);
    Reload();
}

// Centers the window on the screen when it would overflow from the cursor; otherwise it goes a
// quarter of its height above and half its width left of the cursor, then it is kept on the
// screen. A 1920x1080 screen, a 360x300 window and the cursor at (100, 50) give (-80, -25), moved
// to (10, 10); the cursor at (1800, 900) overflows and gives (780, 390).
QPoint TReporterFrm::Placement(const QPoint &cursor, const QSize &screen, const QSize &window)
{
    const int x = cursor.x(), y = cursor.y();
    const int w0 = screen.width(), h0 = screen.height();
    const int w = window.width(), h = window.height();
    int top, left;
    if (y + h > h0 || x + w > w0) {
        top = h0 / 2 - h / 2;
        left = w0 / 2 - w / 2;
    } else {
        top = y - h / 4;
        left = x - w / 2;
    }
    if (top < 0)
        top = 10;
    else if (top > h0 - h)
        top = h0 - h;
    if (left < 0)
        left = 10;
    else if (left > w0 - w)
        left = w0 - w;
    return QPoint(left, top);
}

void TReporterFrm::showEvent(QShowEvent *event)
{
    // The screen under the cursor is used, else the primary one; without any screen the window
    // keeps its position.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(Placement(QCursor::pos(), screen->size(), frameGeometry().size()));
    QDialog::showEvent(event);
}
