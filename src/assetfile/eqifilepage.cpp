/*
 * A dialog for a document's title and note, and the page that lists an equipment's documents. To
 * add a document, the page tests the Documents right and the schema upgrade. It then opens the
 * dialog with a file name, and the dialog's store streams the file into TAssetFileStore::AddFile
 * under a progress dialog that can cancel. Editing passes an empty file name, so only the title
 * and note are updated. Open and Save As read the stored bytes back through FileCell. Share links
 * the current document to another equipment found by its code, and delete removes this equipment's
 * link through RemoveFile.
 */
#include "eqifilepage.h"
#include "assetfilestore.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/equipmentlookup.h"
#include "ledger/newid.h"
#include "maintenance/doc.h"
#include "maintenance/docsfrm.h"
#include "maintenance/itemlist.h"
#include "widgets/commandroute.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>

namespace {
const QString What = QStringLiteral("设备文件");
}

TEqiFileEditFrm::TEqiFileEditFrm(const REqiFile &rec, const QString &fileName, QWidget *parent)
    : TADlgFrm(parent), m_rec(rec), m_fileName(fileName)
{
    setObjectName(QStringLiteral("EqiFileEditFrm"));
    setWindowTitle(QStringLiteral("文件属性"));
    auto *form = new QFormLayout(Body());
    m_title = AddLabeledEdit(form, QStringLiteral("标题"), QStringLiteral("edtTitle"));
    m_note = AddLabeledEdit(form, QStringLiteral("备注"), QStringLiteral("edtNote"));
    m_title->setMaxLength(100);
    m_note->setMaxLength(255);
    // A new document's title defaults to the file name without its last suffix, so "manual.v2.pdf"
    // gives "manual.v2".
    m_title->setText(fileName.isEmpty() ? rec.Title : QFileInfo(fileName).completeBaseName());
    m_note->setText(rec.Note);
    setMinimumWidth(420);
}

bool TEqiFileEditFrm::CanClose()
{
    // The title is required: an empty one keeps the dialog open with a hint.
    if (m_title->text().trimmed().isEmpty()) {
        ShowHint(ProblemsText({EmptyFieldProblem(QStringLiteral("标题"))}));
        m_title->setFocus();
        return false;
    }
    bool stored = false;
    // The dialog closes on store's result, not merely on the command finishing. A cancelled copy
    // returns false and keeps the dialog open.
    TCommandRoute::RunCommand([this, &stored] { stored = store(); });
    return stored;
}

bool TEqiFileEditFrm::store()
{
    REqiFile rec = m_rec;
    rec.Title = m_title->text().trimmed();
    rec.Note = m_note->text().trimmed();
    // An empty file name means an existing record: only its title and note are written and its
    // stored bytes are left as they are.
    if (m_fileName.isEmpty()) {
        TAssetFileStore::UpdateFile(rec);
        m_rec = rec;
        return true;
    }
    QFile file(m_fileName);
    // The file is opened before anything is stored, so a file that cannot be read stops with a
    // message naming it.
    if (!file.open(QIODevice::ReadOnly))
        throw EPlainError(QStringLiteral("不能读取文件 %1:\r\n%2").arg(m_fileName, file.errorString()));
    // Source keeps the full path that was chosen.
    rec.Source = m_fileName;
    // cancelled while the file is read in: nothing is stored and the entries stay
    if (!CopyWithProgress(this, QStringLiteral("正在读入文件..."),
                          [&](const TBlobProgress &progress) { TAssetFileStore::AddFile(rec, file, file.size(), progress); }))
        return false;
    // m_rec takes the record only after AddFile has stored it, which gives Record() the new Id for
    // the page to locate.
    m_rec = rec;
    return true;
}

TEqiFilePage::TEqiFilePage(QWidget *parent)
    : TGridPage(parent, LayoutKey, {QStringLiteral("Title"), QStringLiteral("Source"), QStringLiteral("Note"), QStringLiteral("AddTime")},
                true)
{
    setObjectName(QStringLiteral("EqiFilePage"));
    BindSet(m_set);
    AddButton(QStringLiteral("打开"), QStringLiteral("btnOpen"), [this] {
        if (HasCurrent())
            OpenClick();
    });
    AddButton(QStringLiteral("另存为..."), QStringLiteral("btnSaveAs"), [this] {
        if (!HasCurrent())
            return;
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("文件另存为"),
                                                          QFileInfo(TDoc::TempFileName(m_set.SourceFld->AsString())).fileName());
        if (!name.isEmpty())
            SaveAs(name);
    });
    AddButton(QStringLiteral("共用到..."), QStringLiteral("btnShare"), [this] {
        if (!HasCurrent())
            return;
        // The right is tested here before the code is asked for. ShareWith tests it again, because
        // it can also be called directly.
        CurrentOperator().CheckRight(Rights::Documents);
        bool ok = false;
        const QString code = QInputDialog::getText(this, QStringLiteral("共用文件"), QStringLiteral("与哪台设备共用 (设备编号):"),
                                                   QLineEdit::Normal, QString(), &ok);
        // Cancelling, or entering only blanks, does nothing.
        if (ok && !code.trimmed().isEmpty())
            ShareWith(code.trimmed());
    });
}

void TEqiFilePage::AddFile(const QString &fileName)
{
    CurrentOperator().CheckRight(Rights::Documents);
    // AddFile is public and may be called without AddRow, so it tests the right itself. A database
    // lacking the tables throws before the dialog opens.
    RequireUpgraded(What);
    // A folder is refused with a message before the dialog opens.
    if (QFileInfo(fileName).isDir())
        throw EPlainError(QStringLiteral("不能读取文件 %1:\r\n这是一个文件夹.").arg(fileName));
    REqiFile rec;
    rec.EqiId = Equipment().Id;
    TEqiFileEditFrm editor(rec, fileName, this);
    if (editor.exec() == QDialog::Accepted)
        Reload(editor.Record().Id);
}

void TEqiFilePage::AddRow()
{
    CurrentOperator().CheckRight(Rights::Documents);
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("添加文件"));
    if (!name.isEmpty())
        AddFile(name);
}

void TEqiFilePage::EditRow()
{
    CurrentOperator().CheckRight(Rights::Documents);
    TEqiFileEditFrm editor(m_set.Current(), QString(), this);
    if (editor.exec() == QDialog::Accepted)
        Reload(editor.Record().Id);
}

void TEqiFilePage::DeleteRow()
{
    CurrentOperator().CheckRight(Rights::Documents);
    const REqiFile rec = m_set.Current();
    if (!ConfirmDelete(rec.Title))
        return;
    // Only this equipment's link is removed. The store deletes the document when the last
    // equipment lets go of it.
    TAssetFileStore::RemoveFile(rec.Id, Equipment().Id);
    Reload(0);
}

void TEqiFilePage::ShareWith(const QString &code)
{
    CurrentOperator().CheckRight(Rights::Documents);
    // The document is the current row's Id. The list is not reloaded, because sharing leaves this
    // equipment's rows unchanged.
    TAssetFileStore::LinkFile(m_set.IdFld->AsInteger(), TEquipmentLookup().Get(code).Id);
}

void TEqiFilePage::OpenClick()
{
    const REqiFile rec = m_set.Current();
    // The current record is copied before the progress dialog starts, so the copy goes on with the
    // title and source of the row that was current.
    CopyWithProgress(this, QStringLiteral("正在打开文件..."),
                     [&](const TBlobProgress &progress) { ShellOpenBlob(TAssetFileStore::FileCell(rec.Id), rec.Title, rec.Source, progress); });
}

void TEqiFilePage::SaveAs(const QString &fileName)
{
    // The Id is read before copying starts, so the grid's current row changing during the copy
    // does not matter.
    const int id = m_set.IdFld->AsInteger();
    CopyWithProgress(this, QStringLiteral("正在保存文件..."),
                     [&](const TBlobProgress &progress) { SaveBlobToFile(TAssetFileStore::FileCell(id), fileName, progress); });
}
