/*
 * The equipment's picture page, and the dialog that edits one picture's title and note.
 * TPicturePage keeps its rows in m_set, shown both in the grid and in m_strip as small copies; the
 * data set's current row and the strip's row follow each other. showCurrent decodes the chosen
 * picture on a worker thread through m_decoding, and decoded and fitShown put it into m_view. New
 * pictures come from AddRow, AddFiles, drops and Paste, and go through store, which stores them
 * and reloads the rows.
 */
#include "picturepage.h"
#include "assetfilestore.h"
#include "picturefile.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "maintenance/itemlist.h"
#include "screens/zwgridcx.h"
#include "widgets/commandroute.h"
#include "widgets/progress.h"

#include <QApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <QFutureWatcher>
#include <QScreen>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>

namespace {
// Only local file URLs are kept; null data gives an empty list.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (data)
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}
} // namespace

TPictureEditFrm::TPictureEditFrm(const RPicture &rec, QWidget *parent) : TADlgFrm(parent), m_rec(rec)
{
    setObjectName(QStringLiteral("PictureEditFrm"));
    setWindowTitle(QStringLiteral("图片属性"));
    auto *form = new QFormLayout(Body());
    m_title = AddLabeledEdit(form, QStringLiteral("标题"), QStringLiteral("edtTitle"));
    m_note = AddLabeledEdit(form, QStringLiteral("备注"), QStringLiteral("edtNote"));
    m_title->setMaxLength(100);
    m_note->setMaxLength(255);
    m_title->setText(rec.Title);
    m_note->setText(rec.Note);
    setMinimumWidth(380);
}

bool TPictureEditFrm::CanClose()
{
    // Edits go into a copy, so m_rec stays as opened.
    RPicture rec = m_rec;
    rec.Title = m_title->text().trimmed();
    rec.Note = m_note->text().trimmed();
    bool stored = false;
    // stored is set only after UpdatePicture returned, so otherwise the dialog stays open.
    TCommandRoute::RunCommand([&] {
        TAssetFileStore::UpdatePicture(rec);
        stored = true;
    });
    return stored;
}

TPicturePage::TPicturePage(QWidget *parent)
    : TGridPage(parent, LayoutKey, {QStringLiteral("Title"), QStringLiteral("Note"), QStringLiteral("IsCover")}, true)
{
    setObjectName(QStringLiteral("PicturePage"));
    BindSet(m_set);
    AddButton(QStringLiteral("设为封面"), QStringLiteral("btnCover"), [this] {
        if (HasCurrent())
            SetCoverClick();
    });
    AddButton(QStringLiteral("粘贴"), QStringLiteral("btnPaste"), [this] { Paste(QApplication::clipboard()->mimeData()); });
    AddButton(QStringLiteral("另存为..."), QStringLiteral("btnSaveAs"), [this] {
        if (HasCurrent())
            SaveAsClick();
    });
    auto *paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    TCommandRoute::Connect(paste, &QShortcut::activated, this, [this] { Paste(QApplication::clipboard()->mimeData()); });

    m_strip = new QListWidget(this);
    m_strip->setObjectName(QStringLiteral("lstThumbs"));
    m_strip->setViewMode(QListView::IconMode);
    m_strip->setFlow(QListView::LeftToRight);
    m_strip->setWrapping(false);
    m_strip->setMovement(QListView::Static);
    m_strip->setIconSize(QSize(PictureFile::ThumbSide, PictureFile::ThumbSide));
    m_strip->setFixedHeight(PictureFile::ThumbSide + 48);
    AddAbove(m_strip);
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("imgView"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setMinimumSize(200, 150);
    AddBeside(m_view);
    setAcceptDrops(true);
    // Owned by the page; its finished signal calls decoded once the worker's image is ready.
    m_decoding = new QFutureWatcher<QImage>(this);
    connect(m_decoding, &QFutureWatcher<QImage>::finished, this, &TPicturePage::decoded);

    connect(m_strip, &QListWidget::currentRowChanged, this, [this](int row) {
        // The data set is moved only when the strip's row differs from RecNo and is in range;
        // showCurrent sets the strip's row from RecNo, so this check keeps the two from setting
        // each other again.
        if (row >= 0 && m_set.Query().Active() && m_set.Query().RecNo() != row && row < m_set.Query().RecordCount())
            m_set.Query().Locate(QStringLiteral("Id"), m_strip->item(row)->data(Qt::UserRole));
    });
    connect(Grid(), &TzwGridcx::selectChanged, this, [this] { showCurrent(); });
}

void TPicturePage::OpenRows(int eqiId)
{
    m_set.OpenFor(eqiId);
    // The strip is filled before showCurrent so that setCurrentRow finds its items.
    fillStrip();
    showCurrent();
}

// The small copies come with the rows; one stored without a copy gets one now, kept for the
// next time when the database can be written.
void TPicturePage::fillStrip()
{
    m_strip->clear();
    TDataSet &rows = m_set.Query();
    // Put back after the pass, so the chosen row stays chosen.
    const int current = rows.RecNo();
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const int id = rows.CellValue(row, m_set.IdFld).toInt();
        QByteArray thumb = rows.CellValue(row, m_set.ThumbFld).toByteArray();
        // A picture stored without a small copy: the whole image is read from its blob to make
        // one.
        if (thumb.isEmpty()) {
            QBuffer image;
            image.open(QIODevice::WriteOnly);
            Database().ReadBlob(TAssetFileStore::ImageCell(id), image);
            thumb = PictureFile::Thumbnail(image.data());
            // An empty result, or a read-only database, leaves nothing saved, and the copy is made
            // again next time.
            if (!thumb.isEmpty() && !Database().IsReadOnly())
                TAssetFileStore::SaveThumb(id, thumb);
        }
        QString caption = rows.CellText(row, m_set.TitleFld);
        if (rows.CellValue(row, m_set.IsCoverFld).toBool())
            caption += QStringLiteral(" (封面)");
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(QImage::fromData(thumb))), caption, m_strip);
        item->setData(Qt::UserRole, id);
    }
    if (current >= 0 && current < rows.RecordCount())
        rows.SetRecNo(current);
}

void TPicturePage::showCurrent()
{
    TDataSet &rows = m_set.Query();
    // With no rows m_shownId goes to 0, so the next picture of any id is decoded anew.
    if (!rows.Active() || rows.IsEmpty()) {
        m_shownId = 0;
        m_shownImage = QImage();
        m_view->clear();
        return;
    }
    const int id = m_set.IdFld->AsInteger();
    // The strip's row follows the data set's.
    if (m_strip->currentRow() != rows.RecNo())
        m_strip->setCurrentRow(rows.RecNo());
    // The same picture is already shown or being decoded: it is not read again.
    if (id == m_shownId)
        return;
    QBuffer image;
    image.open(QIODevice::WriteOnly);
    Database().ReadBlob(TAssetFileStore::ImageCell(id), image);
    // Set before decoding ends, so further selection events for this row start no second decode;
    // m_shownImage is cleared so that a resize meanwhile does not show the previous picture.
    m_shownId = id;
    m_shownImage = QImage();
    m_view->setText(QStringLiteral("正在读出图片..."));
    // decoded once, no larger than the screen can show it, away from the window's thread: a
    // picture of many megapixels takes seconds; a resize only scales what was decoded
    const QSize bound = m_view->screen() ? m_view->screen()->size() : QSize(1920, 1080);
    // bytes is captured by value, so the worker keeps its own copy; 1920×1080 is used when the
    // view has no screen.
    m_decoding->setFuture(QtConcurrent::run([bytes = image.data(), bound] { return PictureFile::Decode(bytes, bound); }));
}

void TPicturePage::decoded()
{
    // A null result means the bytes could not be decoded.
    m_shownImage = m_decoding->result();
    if (m_shownImage.isNull())
        m_view->setText(QStringLiteral("这张图片不能读出."));
    else
        fitShown();
}

void TPicturePage::fitShown()
{
    // Never enlarged: 800×600 in a 1600×900 view scales to 1200×900, which boundedTo cuts back to
    // 800×600; 4000×3000 in a 400×400 view becomes 400×300. expandedTo(1,1) keeps the size nonzero
    // when the view has none.
    const QSize size = m_shownImage.size().boundedTo(m_shownImage.size().scaled(m_view->size(), Qt::KeepAspectRatio));
    m_view->setPixmap(QPixmap::fromImage(m_shownImage.scaled(size.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPicturePage::resizeEvent(QResizeEvent *event)
{
    TGridPage::resizeEvent(event);
    // Only the image decoded once is scaled; nothing is read or decoded again.
    if (!m_shownImage.isNull())
        fitShown();
}

void TPicturePage::store(int count, const std::function<RNewPicture(int index)> &picture)
{
    // Right and schema are checked before the progress window appears.
    CurrentOperator().CheckRight(Rights::PictureAdd);
    RequireUpgraded(QStringLiteral("设备图片"));
    TProgress progress(this, QStringLiteral("请稍候"), QStringLiteral("正在保存图片..."), QStringLiteral("取消"));
    const QList<RPicture> stored =
        TAssetFileStore::AddPictures(count, picture, [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
    // The rows reload on the last picture stored, so it becomes current; 0 when none was stored.
    Reload(stored.isEmpty() ? 0 : stored.constLast().Id);
}

void TPicturePage::AddFiles(const QStringList &fileNames)
{
    CurrentOperator().CheckRight(Rights::PictureAdd);
    // each file is read as it is stored, so that only one is in memory
    const int eqiId = Equipment().Id;
    store(int(fileNames.size()), [&](int i) {
        RNewPicture picture{eqiId, QFileInfo(fileNames[i]).completeBaseName(), {}, {}};
        // Read checks the file and fills Small from the same decode.
        picture.Image = PictureFile::Read(fileNames[i], &picture.Small);
        return picture;
    });
}

void TPicturePage::Paste(const QMimeData *data)
{
    const QStringList files = localFiles(data);
    // Files on the clipboard go before image data.
    if (!files.isEmpty()) {
        AddFiles(files);
        return;
    }
    if (!data || !data->hasImage())
        throw EInformation(QStringLiteral("剪贴板上没有图片."));
    // an image without a file is kept losslessly
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG");
    QImage small;
    // The encoded PNG goes through the same limits as a file, and small receives its small copy.
    PictureFile::Check(bytes, QStringLiteral("(剪贴板)"), &small);
    const RNewPicture pasted{Equipment().Id, QStringLiteral("粘贴的图片"), bytes, small};
    store(1, [&pasted](int) { return pasted; });
}

void TPicturePage::AddRow()
{
    CurrentOperator().CheckRight(Rights::PictureAdd);
    // The filter lists every format this Qt reads.
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("添加图片"), QString(), PictureFile::DialogFilter());
    if (!files.isEmpty())
        AddFiles(files);
}

void TPicturePage::EditRow()
{
    CurrentOperator().CheckRight(Rights::PictureEdit);
    const RPicture rec = m_set.Current();
    TPictureEditFrm editor(rec, this);
    if (editor.exec() == QDialog::Accepted)
        Reload(rec.Id);
}

void TPicturePage::SetCoverClick()
{
    CurrentOperator().CheckRight(Rights::PictureEdit);
    const RPicture rec = m_set.Current();
    // The rows reload so that the cover mark moves in the grid and the strip.
    TAssetFileStore::SetCover(rec.EqiId, rec.Id);
    Reload(rec.Id);
}

void TPicturePage::DeleteRow()
{
    CurrentOperator().CheckRight(Rights::PictureDelete);
    const RPicture rec = m_set.Current();
    if (!ConfirmDelete(rec.Title))
        return;
    TAssetFileStore::DeletePicture(rec);
    // Reload(0) after a deletion.
    Reload(0);
}

void TPicturePage::SaveAsClick()
{
    const RPicture rec = m_set.Current();
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("图片另存为"), rec.Title);
    if (name.isEmpty())
        return;
    QSaveFile file(name);
    // QSaveFile writes to a temporary file and puts it in place only at commit, so any failure
    // before then leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || !Database().ReadBlob(TAssetFileStore::ImageCell(rec.Id), file) || !file.commit())
        throw EPlainError(QStringLiteral("不能写入文件 %1:\r\n%2").arg(name, file.errorString()));
}

void TPicturePage::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted only while the page is enabled and the drag carries local files.
    if (isEnabled() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TPicturePage::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    event->acceptProposedAction();
    // The files are taken from the event before AddFiles runs inside RunCommand.
    TCommandRoute::RunCommand([&] { AddFiles(files); });
}
