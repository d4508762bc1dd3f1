/*
 * Implements the editor for one tools-menu link and the window that lists, creates, edits and
 * deletes those links. The list window opens the editor with -1 for a new link or with the
 * selected item's id, then refreshes its list. The editor loads the TLink by id, checks its fields
 * on close, and inserts or updates the stored row. FillMenu builds menu items that load each link
 * by id when chosen and run it.
 */
#include "toolsfrm.h"

#include "itemlist.h"

#include "data/messagebox.h"
#include "widgets/commandroute.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString NoSelection = QStringLiteral("请先从列表中选中一个项目再操作.");

// A field the chosen kind does not use is shown in the button face colour.
void setFieldInUse(QLineEdit *edit, bool inUse)
{
    edit->setEnabled(inUse);
    QPalette palette = edit->palette();
    // The unused colour is taken from the edit's own Active button colour. All three colour groups
    // get it because a disabled edit paints with the Disabled group.
    const QColor base = inUse ? QColor(Qt::white) : edit->palette().color(QPalette::Active, QPalette::Button);
    palette.setColor(QPalette::Active, QPalette::Base, base);
    palette.setColor(QPalette::Inactive, QPalette::Base, base);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    edit->setPalette(palette);
}
} // namespace

// ---- TToolEditorFrm --------------------------------------------------------------------------

TToolEditorFrm::TToolEditorFrm(int id, QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("ToolEditorFrm"));
    setWindowTitle(QStringLiteral("工具属性"));
    auto *form = new QFormLayout(Body());
    m_title = AddLabeledEdit(form, QStringLiteral("标题"), QStringLiteral("edtTitle"));
    form->addRow(QString(), new QLabel(QStringLiteral("(必填)")));

    m_web = new QRadioButton(QStringLiteral("网页链接"));
    m_web->setObjectName(QStringLiteral("rbWeb"));
    m_file = new QRadioButton(QStringLiteral("文档或应用程序"));
    m_file->setObjectName(QStringLiteral("rbFile"));
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_web);
    kinds->addWidget(m_file);
    kinds->addStretch();
    form->addRow(kinds);
    // The group keeps the two kinds exclusive, and SetWebLink sets both buttons explicitly.
    auto *group = new QButtonGroup(this);
    group->addButton(m_web);
    group->addButton(m_file);

    m_url = AddLabeledEdit(form, QStringLiteral("网址"), QStringLiteral("edtUrl"));
    form->addRow(QString(), new QLabel(QStringLiteral("(网址)")));
    auto *fileRow = new QHBoxLayout;
    m_fileEdit = new QLineEdit;
    m_fileEdit->setObjectName(QStringLiteral("edtFile"));
    m_browse = new QPushButton(QStringLiteral("浏览(&D)..."));
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(m_browse);
    auto *fileLabel = new QLabel(QStringLiteral("文件地址"));
    fileLabel->setBuddy(m_fileEdit);
    form->addRow(fileLabel, fileRow);
    m_note = AddLabeledEdit(form, QStringLiteral("描述"), QStringLiteral("edtNote"));
    // the widths of the stored columns
    m_title->setMaxLength(100);
    m_fileEdit->setMaxLength(500);
    m_url->setMaxLength(1000);
    m_note->setMaxLength(255);
    setMinimumWidth(480);

    TCommandRoute::Connect(m_web, &QRadioButton::clicked, this, [this] { SetWebLink(true); });
    TCommandRoute::Connect(m_file, &QRadioButton::clicked, this, [this] { SetWebLink(false); });
    TCommandRoute::Connect(m_browse, &QPushButton::clicked, this, [this] { BrowseClick(); });

    if (id < 0) {
        SetWebLink(true);
        m_url->setText(QStringLiteral("http://"));
        return;
    }
    m_link.LoadById(id);
    m_title->setText(m_link.Title);
    m_url->setText(m_link.lpParameters);
    m_fileEdit->setText(m_link.lpFile);
    m_note->setText(m_link.Note);
    // SetWebLink runs after the fields are filled because, for a web link, it overwrites the file
    // field with TLink::WebBrowser.
    SetWebLink(m_link.IsWebLink());
}

void TToolEditorFrm::SetWebLink(bool web)
{
    m_web->setChecked(web);
    m_file->setChecked(!web);
    // Choosing the file kind leaves the file field's text as it is, so after a web choice it still
    // holds the browser path until the user changes it.
    if (web)
        m_fileEdit->setText(TLink::WebBrowser);
    setFieldInUse(m_url, web);
    setFieldInUse(m_fileEdit, !web);
    m_browse->setEnabled(!web);
}

void TToolEditorFrm::BrowseClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_fileEdit->setText(dialog.selectedFiles().first());
}

QStringList TToolEditorFrm::Problems() const
{
    QStringList problems;
    if (m_title->text().isEmpty())
        problems << EmptyFieldProblem(QStringLiteral("标题"));
    if (m_web->isChecked()) {
        if (m_url->text().isEmpty())
            problems << QStringLiteral("\"网址\" 不能为空且应以 \"http://\" 开头");
    } else {
        // an empty field names no file either, and a folder is not a file
        if (m_fileEdit->text().isEmpty())
            problems << EmptyFieldProblem(QStringLiteral("文件地址"));
        if (!QFileInfo(m_fileEdit->text()).isFile())
            problems << QStringLiteral("文件 %1 不存在").arg(m_fileEdit->text());
    }
    return problems;
}

bool TToolEditorFrm::CanClose()
{
    const QStringList problems = Problems();
    if (!problems.isEmpty()) {
        // All the problems are shown together, and the dialog stays open with its entries.
        ShowHint(ProblemsText(problems));
        return false;
    }
    // a failed store keeps the dialog open with its entries
    bool stored = false;
    // stored becomes true only when store() returns, so a lambda left by an exception leaves the
    // result false.
    TCommandRoute::RunCommand([this, &stored] { stored = store(); });
    return stored;
}

bool TToolEditorFrm::store()
{
    m_link.Title = m_title->text();
    m_link.lpFile = m_fileEdit->text();
    // The URL field's text is stored as parameters whatever the kind. For a web link, lpFile holds
    // the browser path set by SetWebLink.
    m_link.lpParameters = m_url->text();
    m_link.Note = m_note->text();
    // An Id of -1 means the row does not exist yet, so it is inserted. Any other Id updates the
    // row loaded in the constructor.
    if (m_link.Id == -1)
        m_link.InsertLink();
    else
        m_link.UpdateLink();
    return true;
}

// ---- TToolsFrm -------------------------------------------------------------------------------

TToolsFrm::TToolsFrm(QWidget *parent) : TAInfoDlgFrm(parent)
{
    setObjectName(QStringLiteral("ToolsFrm"));
    setWindowTitle(QStringLiteral("工具菜单设置"));
    auto *layout = new QVBoxLayout(Body());
    layout->addWidget(new QLabel(QStringLiteral("这里的每个链接都显示在“工具”菜单中,点击即可打开网页、文档或应用程序.")));
    layout->addWidget(new QLabel(QStringLiteral("双击列表中的链接可以修改它的属性.")));
    auto *row = new QHBoxLayout;
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setAccessibleName(QStringLiteral("链接"));
    row->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    AddCommandButton(buttons, QStringLiteral("创建新链接..."), QStringLiteral("btnNew"), [this] { NewClick(); });
    AddCommandButton(buttons, QStringLiteral("属性..."), QStringLiteral("btnProperties"), [this] { PropertiesClick(); });
    AddCommandButton(buttons, QStringLiteral("删除(&D)"), QStringLiteral("btnDelete"), [this] { DeleteClick(); });
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row, 1);
    // A double-click does the same as the 属性... button.
    TCommandRoute::Connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { PropertiesClick(); });
    resize(480, 320);
    LoadList();
}

void TToolsFrm::Execute(QWidget *parent)
{
    TToolsFrm frm(parent);
    frm.exec();
}

void TToolsFrm::FillMenu(QMenu *menu, QWidget *parent)
{
    TLinkSet links;
    // Each item keeps only the id and loads the link when chosen, so a link deleted after the menu
    // was built does nothing.
    AddMenuItems(menu, links, links.IdFld, links.TitleFld, links.NoteFld, [parent](int id) {
        TLink link;
        if (link.LoadById(id))
            link.Run(parent);
    });
}

void TToolsFrm::LoadList()
{
    TLinkSet links;
    FillItemList(m_list, links, links.IdFld, links.TitleFld);
}

void TToolsFrm::NewClick()
{
    TToolEditorFrm editor(-1, this);
    // The whole list is reloaded so that the new link appears with its id.
    if (editor.exec() == QDialog::Accepted)
        LoadList();
}

void TToolsFrm::PropertiesClick()
{
    const int id = SelectedItemId(m_list, NoSelection);
    // A negative id means nothing is selected. SelectedItemId is given the NoSelection text for
    // that case.
    if (id < 0)
        return;
    TToolEditorFrm editor(id, this);
    if (editor.exec() == QDialog::Accepted)
        m_list->currentItem()->setText(editor.Link().Title);
}

void TToolsFrm::DeleteClick()
{
    const int id = SelectedItemId(m_list, NoSelection);
    if (id < 0 || !ConfirmDelete(m_list->currentItem()->text()))
        return;
    TLink link;
    // The list item is removed even when the link can no longer be loaded, so a row already gone
    // from the table disappears as well.
    if (link.LoadById(id))
        link.DeleteLink();
    delete m_list->currentItem();
}
