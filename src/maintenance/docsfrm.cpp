/*
 * Puts the documents of TDoc behind two dialogs. TDocsFrm lists titles with their Ids, and its
 * buttons load the selected document afresh before opening, exporting, editing or deleting it.
 * TDocEditorFrm takes the title and description and stores them through TDoc on OK. Every byte
 * copy, whether a file read in, an export or an opening, runs through CopyWithProgress, which
 * turns a cancel in the progress dialog into a false result.
 */
#include "docsfrm.h"

#include "itemlist.h"

#include "data/errors.h"
#include "data/messagebox.h"
#include "widgets/commandroute.h"
#include "widgets/progress.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace {
const QString NoSelection = QStringLiteral("请先从列表中选中一项.");

void openDoc(const TDoc &doc, QWidget *parent)
{
    // doc is captured by reference; CopyWithProgress returns only after the copy has finished, so
    // doc outlives it.
    CopyWithProgress(parent, QStringLiteral("正在打开文档..."), [&doc](const TBlobProgress &progress) { doc.ShellOpen(progress); });
}
} // namespace

bool CopyWithProgress(QWidget *parent, const QString &label, const std::function<void(const TBlobProgress &)> &copy)
{
    TProgress progress(parent, QStringLiteral("请稍候"), label, QStringLiteral("取消"));
    try {
        // Step's result goes back to the copy; a copy that stops on false throws EAbort, and only
        // that is caught here, so any other failure reaches the caller.
        copy([&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
    } catch (const EAbort &) {
        return false;
    }
    return true;
}

// ---- TDocEditorFrm ---------------------------------------------------------------------------

TDocEditorFrm::TDocEditorFrm(int id, QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("DocEditorFrm"));
    setWindowTitle(QStringLiteral("文档属性"));
    auto *form = new QFormLayout(Body());
    m_title = AddLabeledEdit(form, QStringLiteral("标题"), QStringLiteral("edtTitle"));
    form->addRow(QString(), new QLabel(QStringLiteral("(必填)")));
    m_note = AddLabeledEdit(form, QStringLiteral("描述"), QStringLiteral("edtNote"));
    // the widths of the stored columns
    m_title->setMaxLength(100);
    m_note->setMaxLength(255);
    setMinimumWidth(420);
    // Only a positive Id loads a stored document; with -1 the entries start empty and m_doc keeps
    // Id -1, so store inserts.
    if (id > 0) {
        m_doc.LoadById(id);
        m_title->setText(m_doc.Title);
        m_note->setText(m_doc.Note);
    }
}

bool TDocEditorFrm::ChooseFile()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Throws, leaving the document as it was, when the chosen file cannot be read; the bytes are
    // read later by InsertDoc.
    m_doc.LoadFromFile(dialog.selectedFiles().first());
    return true;
}

bool TDocEditorFrm::CanClose()
{
    // A title of blanks counts as empty; the hint lists the problem and focus goes back to the
    // title.
    if (m_title->text().trimmed().isEmpty()) {
        ShowHint(ProblemsText({EmptyFieldProblem(QStringLiteral("标题"))}));
        m_title->setFocus();
        return false;
    }
    // a failed store keeps the dialog open with its entries
    bool stored = false;
    TCommandRoute::RunCommand([this, &stored] { stored = store(); });
    return stored;
}

bool TDocEditorFrm::store()
{
    m_doc.Title = m_title->text();
    m_doc.Note = m_note->text();
    // A stored document only has its title and description changed, so no bytes move and no
    // progress dialog is shown.
    if (m_doc.Id != -1) {
        m_doc.UpdateDoc();
        return true;
    }
    // cancelled while the file is read in: nothing is stored and the entries stay
    return CopyWithProgress(this, QStringLiteral("正在读入文档..."), [this](const TBlobProgress &progress) { m_doc.InsertDoc(progress); });
}

// ---- TDocsFrm --------------------------------------------------------------------------------

TDocsFrm::TDocsFrm(QWidget *parent) : TAInfoDlgFrm(parent)
{
    setObjectName(QStringLiteral("DocsFrm"));
    setWindowTitle(QStringLiteral("文档管理器"));
    auto *layout = new QHBoxLayout(Body());
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setAccessibleName(QStringLiteral("文档"));
    layout->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    AddCommandButton(buttons, QStringLiteral("添加..."), QStringLiteral("btnAdd"), [this] { AddClick(); });
    AddCommandButton(buttons, QStringLiteral("更改..."), QStringLiteral("btnEdit"), [this] { EditClick(); });
    AddCommandButton(buttons, QStringLiteral("删除(&D)"), QStringLiteral("btnDelete"), [this] { DeleteClick(); });
    AddCommandButton(buttons, QStringLiteral("打开(&O)"), QStringLiteral("btnOpen"), [this] { OpenClick(); });
    AddCommandButton(buttons, QStringLiteral("另存为..."), QStringLiteral("btnSaveAs"), [this] { SaveAsClick(); });
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(460, 320);
    LoadList();
}

void TDocsFrm::Execute(QWidget *parent)
{
    TDocsFrm frm(parent);
    frm.exec();
}

void TDocsFrm::FillMenu(QMenu *menu, QWidget *parent)
{
    TDocSet docs;
    // Each menu item keeps only the Id; the document is loaded when the item is chosen, and one
    // deleted since the menu was built loads nothing, keeps Id -1 and is skipped.
    AddMenuItems(menu, docs, docs.IdFld, docs.TitleFld, docs.NoteFld, [parent](int id) {
        TDoc doc;
        doc.LoadById(id);
        if (doc.Id == id)
            openDoc(doc, parent);
    });
}

void TDocsFrm::LoadList()
{
    TDocSet docs;
    FillItemList(m_list, docs, docs.IdFld, docs.TitleFld);
}

bool TDocsFrm::loadSelected(TDoc &doc)
{
    // -1 comes after SelectedItemId has shown the hint. A true result does not promise a loaded
    // document: callers check doc.Id.
    const int id = SelectedItemId(m_list, NoSelection);
    if (id < 0)
        return false;
    doc.LoadById(id);
    return true;
}

void TDocsFrm::AddClick()
{
    TDocEditorFrm editor(-1, this);
    // The file is chosen before the editor appears; cancelling the file dialog adds nothing.
    if (!editor.ChooseFile())
        return;
    if (editor.exec() == QDialog::Accepted)
        LoadList();
}

void TDocsFrm::EditClick()
{
    const int id = SelectedItemId(m_list, NoSelection);
    if (id < 0)
        return;
    TDocEditorFrm editor(id, this);
    if (editor.exec() == QDialog::Accepted)
        m_list->currentItem()->setText(editor.Doc().Title);
}

void TDocsFrm::DeleteClick()
{
    const int id = SelectedItemId(m_list, NoSelection);
    // The confirmation names the title shown in the list.
    if (id < 0 || !ConfirmDelete(m_list->currentItem()->text()))
        return;
    // the bytes need not be read to delete them
    TDoc doc;
    doc.Id = id;
    doc.DeleteDoc();
    // Deleting the item removes it from the list widget, so no reload is needed.
    delete m_list->currentItem();
}

void TDocsFrm::OpenClick()
{
    TDoc doc;
    // doc.Id stays -1 when the document was deleted after the list was filled, and then nothing
    // opens.
    if (loadSelected(doc) && doc.Id > 0)
        openDoc(doc, this);
}

void TDocsFrm::SaveAsClick()
{
    TDoc doc;
    if (!loadSelected(doc) || doc.Id < 0)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suggested name is the file name part of Source: Source "D:\a\report.doc" suggests
    // "report.doc", and a Source without one suggests "document".
    dialog.selectFile(QFileInfo(TDoc::TempFileName(doc.Source)).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    // A cancelled export, or a document deleted meanwhile, ends without a message.
    CopyWithProgress(this, QStringLiteral("正在导出文档..."), [&doc, &file](const TBlobProgress &progress) { doc.SaveToFile(file, progress); });
}
