/*
 * Shows a prepared report in a modal preview window with a thumbnail page list, a scrollable view
 * of one page, zoom and navigation, printing, exports and page setup. TPreviewFrm owns the
 * TPreparedReport. SetCurrentPage and SetZoom change m_page and m_zoom, then call updatePage,
 * which points TPreviewPage at the page and sizes it. Printing, exports and page setup run through
 * TCommandRoute::RunPlainCommand. Page setup is enabled only for a window built from a TRep, whose
 * Prepare makes a new report that replaces the old one through showPages.
 */
#include "previewfrm.h"

#include "widgets/commandroute.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "pagesetupfrm.h"
#include "pagethumbnails.h"
#include "widgets/progress.h"
#include "preparedreport.h"
#include "rep.h"
#include "reportexport.h"
#include "reportpainter.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// The page in front, drawn at the preview's scale.
class TPreviewPage : public QWidget {
public:
    explicit TPreviewPage(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("PageView")); }
    // Points into the report's pages vector; updatePage resets it whenever the pages change.
    const TPreparedPage *page = nullptr;
    double scale = 1;
    // Keeps laid-out texts between paints; showPages replaces it whenever the pages change.
    TReportPainter painter;

    void fit()
    {
        if (page)
            setFixedSize((TReportPainter::PageSizePx(*page) * scale).toSize() + QSize(20, 20));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!page)
            return;
        const QSizeF size = TReportPainter::PageSizePx(*page) * scale;
        p.translate(10, 10);
        p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
        p.scale(scale, scale);
        painter.DrawPage(p, *page);
    }
};

TPreviewFrm::TPreviewFrm(std::unique_ptr<TPreparedReport> report, QWidget *parent)
    : QDialog(parent), TaFrm(this), m_report(std::move(report))
{
    setObjectName(QStringLiteral("PreviewFrm"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each toolbar action gets an object name, and a shortcut only when one is given.
    auto add = [&](const QString &text, const char *name, auto slot, const QKeySequence &key = QKeySequence()) {
        QAction *a = m_toolBar->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    m_print = add(QStringLiteral("打印"), "PrintAction", [this] { TCommandRoute::RunPlainCommand([this] { PrintClick(); }); }, QKeySequence::Print);
    m_pdf = add(QStringLiteral("导出PDF"), "PdfAction", [this] { TCommandRoute::RunPlainCommand([this] { ExportPdfClick(); }); });
    m_image = add(QStringLiteral("导出图片"), "ImageAction", [this] { TCommandRoute::RunPlainCommand([this] { ExportImagesClick(); }); });
    m_xlsx = add(QStringLiteral("导出Excel"), "XlsxAction", [this] { TCommandRoute::RunPlainCommand([this] { ExportXlsxClick(); }); });
    m_rtf = add(QStringLiteral("导出Word"), "RtfAction", [this] { TCommandRoute::RunPlainCommand([this] { ExportRtfClick(); }); });
    m_pageSetup = add(QStringLiteral("页面设置"), "PageSetupAction", [this] { TCommandRoute::RunPlainCommand([this] { PageSetupClick(); }); });
    // Page setup stays disabled unless the TRep constructor supplies a preparer that can make the
    // pages again.
    m_pageSetup->setEnabled(false);
    m_toolBar->addSeparator();
    add(QStringLiteral("整页"), "WholePageAction", [this] { SetZoom(Zoom::WholePage); });
    add(QStringLiteral("页宽"), "PageWidthAction", [this] { SetZoom(Zoom::PageWidth); });
    add(QStringLiteral("100%"), "ActualSizeAction", [this] { SetZoom(Zoom::Actual); });
    m_toolBar->addSeparator();
    add(QStringLiteral("首页"), "FirstAction", [this] { SetCurrentPage(0); }, QKeySequence(Qt::CTRL | Qt::Key_Home));
    add(QStringLiteral("上一页"), "PriorAction", [this] { SetCurrentPage(m_page - 1); }, QKeySequence(Qt::Key_PageUp));
    add(QStringLiteral("下一页"), "NextAction", [this] { SetCurrentPage(m_page + 1); }, QKeySequence(Qt::Key_PageDown));
    add(QStringLiteral("末页"), "LastAction", [this] { SetCurrentPage(m_report->PageCount() - 1); }, QKeySequence(Qt::CTRL | Qt::Key_End));
    m_toolBar->addSeparator();
    add(QStringLiteral("关闭"), "CloseAction", [this] { close(); });
    layout->addWidget(m_toolBar);

    auto *row = new QHBoxLayout;
    m_pages = new QListWidget(this);
    m_pages->setObjectName(QStringLiteral("PageList"));
    m_pages->setUniformItemSizes(true);
    m_pages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Leaves room for a thumbnail entry, the scroll bar that is always shown and the frame on both
    // sides.
    m_pages->setFixedWidth(TPageThumbnails::Width + 16 + m_pages->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                           2 * m_pages->frameWidth());
    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1, sent when the list has no current item, leaves the page as it is.
        if (row >= 0)
            SetCurrentPage(row);
    });
    row->addWidget(m_pages);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new TPreviewPage(m_scroll);
    m_scroll->setWidget(m_view);
    // Resizes of the viewport drive the zoom; see eventFilter.
    m_scroll->viewport()->installEventFilter(this);
    row->addWidget(m_scroll, 1);
    layout->addLayout(row, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    layout->addWidget(m_status);
    resize(1000, 760);
    showPages();
}

TPreviewFrm::~TPreviewFrm() = default;

// The page list and the page in front for the pages there are now.
void TPreviewFrm::showPages()
{
    // The new delegate refers to the current report; the old one is deleted only once control
    // returns to the event loop.
    QAbstractItemDelegate *old = m_pages->itemDelegate();
    m_pages->setItemDelegate(new TPageThumbnails(*m_report, m_pages));
    if (old)
        old->deleteLater();
    // texts laid out for the pages before would be taken for those of new looks at the same place
    m_view->painter = TReportPainter();
    const int page = m_page;
    {
        // Signals are blocked so that clearing and refilling the list do not jump to page 0
        // through currentRowChanged. The page kept above is restored afterwards and clamped to the
        // new count: if page 8 was shown and the new setup gives 5 pages, the last page is shown.
        const QSignalBlocker quiet(m_pages);
        m_pages->clear();
        for (int i = 0; i < m_report->PageCount(); ++i)
            m_pages->addItem(QStringLiteral("第%1页").arg(i + 1));
    }
    SetCurrentPage(page);
}

TPreviewFrm::TPreviewFrm(const TRep &rep, std::unique_ptr<TPreparedReport> report, QWidget *parent)
    : TPreviewFrm(std::move(report), parent)
{
    m_setup = TPageSetup::Of(rep.Report());
    // The preparer holds rep by reference, so rep must outlive this window; ShowReport keeps it
    // alive throughout exec.
    m_preparer = [&rep](const TPageSetup &setup, const std::function<bool(int, int)> &progress) { return rep.Prepare(setup, progress); };
    m_pageSetup->setEnabled(true);
}

bool TPreviewFrm::ApplyPageSetup(const TPageSetup &setup)
{
    std::unique_ptr<TPreparedReport> report;
    {
        // The progress window closes at the end of this scope, before the new pages are shown.
        TProgress progress(this, QStringLiteral("页面设置"), QStringLiteral("正在准备报表..."), QStringLiteral("取消"));
        report = m_preparer(setup, [&progress](int done, int total) { return progress.Step(done, total); });
    }
    // A null report leaves both the setup and the shown pages as they were.
    if (!report)
        return false;
    m_setup = setup;
    // Replacing the report invalidates the view's page pointer and the delegate's report, so
    // showPages must renew both.
    m_report = std::move(report);
    showPages();
    return true;
}

bool TPreviewFrm::ShowReport(const TRep &rep, QWidget *parent)
{
    std::unique_ptr<TPreparedReport> report;
    {
        TProgress progress(parent, QStringLiteral("打印预览"), QStringLiteral("正在准备报表..."), QStringLiteral("取消"));
        report = rep.Prepare([&progress](int done, int total) { return progress.Step(done, total); });
    }
    if (!report)
        return false;
    TPreviewFrm preview(rep, std::move(report), parent);
    preview.exec();
    return true;
}

double TPreviewFrm::Scale() const
{
    if (m_report->PageCount() == 0 || m_zoom == Zoom::Actual)
        return 1;
    // The fit uses the current page's size, so pages of different sizes are each zoomed to fit on
    // their own terms.
    const QSizeF page = TReportPainter::PageSizePx(m_report->pages[size_t(m_page)]);
    // Subtracting 24 px leaves room for the view's 20-px border. For example, an area of 800 x 700
    // and a page of 800 x 1100 px give a scale of 1 for page width and 700/1100 = 0.64 for the
    // whole page.
    const QSize area = m_scroll->viewport()->size() - QSize(24, 24);
    const double byWidth = area.width() / page.width();
    if (m_zoom == Zoom::PageWidth)
        return qMax(0.1, byWidth);
    return qMax(0.1, qMin(byWidth, area.height() / page.height()));
}

void TPreviewFrm::SetZoom(Zoom zoom)
{
    m_zoom = zoom;
    updatePage();
}

void TPreviewFrm::SetCurrentPage(int page)
{
    // Every page number is clamped, so the first, prior, next and last actions need no checks of
    // their own; with no pages the number is 0.
    if (m_report->PageCount() == 0)
        page = 0;
    else
        page = qBound(0, page, m_report->PageCount() - 1);
    m_page = page;
    // The row is set only when it differs; setting it calls back into SetCurrentPage through
    // currentRowChanged, which then finds the row already correct.
    if (m_pages->currentRow() != page && page < m_pages->count())
        m_pages->setCurrentRow(page);
    updatePage();
}

void TPreviewFrm::updatePage()
{
    // With no pages the view shows only its dark background.
    m_view->page = m_report->PageCount() ? &m_report->pages[size_t(m_page)] : nullptr;
    m_view->scale = Scale();
    m_view->fit();
    m_view->update();
    m_status->setText(m_report->PageCount() ? QStringLiteral("第%1页 共%2页").arg(m_page + 1).arg(m_report->PageCount())
                                            : QStringLiteral("报表没有页面"));
}

bool TPreviewFrm::eventFilter(QObject *watched, QEvent *event)
{
    // the zoom follows the room the page has: the scroll area learns its size only when it is
    // first shown, after the window's own resize
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        updatePage();
    return QDialog::eventFilter(watched, event);
}

void TPreviewFrm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window through close() instead of passing the key to QDialog.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TPreviewFrm::askFile(const QString &caption, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(this, caption, QString(), filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // Uses Qt's own dialog rather than the native one, and adds the default suffix when the typed
    // name has none.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling gives an empty name, which every export caller treats as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TPreviewFrm::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // The allowed range is 1-based and reaches at least 1, even for a report with no pages.
    dialog.setMinMax(1, qMax(1, m_report->PageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // from and to stay 0 unless a page range or the current page was chosen; the current page is
    // m_page + 1 because print ranges count from 1.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    TReportExport::Print(*m_report, printer, from, to);
}

void TPreviewFrm::ExportPdfClick()
{
    const QString file = askFile(QStringLiteral("导出PDF"), QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("pdf"));
    if (!file.isEmpty())
        TReportExport::Pdf(*m_report, file);
}

void TPreviewFrm::ExportImagesClick()
{
    const QString file = askFile(QStringLiteral("导出图片"), QStringLiteral("PNG图片 (*.png);;JPEG图片 (*.jpg)"), QStringLiteral("png"));
    if (!file.isEmpty())
        TReportExport::Images(*m_report, file);
}

void TPreviewFrm::ExportXlsxClick()
{
    const QString file = askFile(QStringLiteral("导出Excel"), QStringLiteral("Excel文件 (*.xlsx)"), QStringLiteral("xlsx"));
    if (!file.isEmpty())
        TReportExport::Xlsx(*m_report, file);
}

void TPreviewFrm::ExportRtfClick()
{
    const QString file = askFile(QStringLiteral("导出Word"), QStringLiteral("RTF文档 (*.rtf)"), QStringLiteral("rtf"));
    if (!file.isEmpty())
        TReportExport::Rtf(*m_report, file);
}

void TPreviewFrm::PageSetupClick()
{
    TPageSetupFrm dialog(m_setup, this);
    // The report is prepared again only when the dialog's setup differs from the one currently
    // shown.
    if (dialog.exec() == QDialog::Accepted && dialog.Setup() != m_setup)
        ApplyPageSetup(dialog.Setup());
}
