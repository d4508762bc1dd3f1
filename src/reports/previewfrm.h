#pragma once
#include "pagesetup.h"
#include "widgets/forms.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QScrollArea;
class QToolBar;
class TPreparedReport;
class TRep;
class TPreviewPage;

// The preview of a prepared report: the list of page thumbnails, the page in front at the
// chosen zoom, page navigation, printing through the system's print dialog, the exports to
// PDF, images, a spreadsheet and a Word document, and the page set-up of this printing. Pages
// are drawn when they are shown, never kept as pictures.
class TPreviewFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    enum class Zoom { WholePage, PageWidth, Actual };

    // Pages without their report: no page set-up.
    TPreviewFrm(std::unique_ptr<TPreparedReport> report, QWidget *parent = nullptr);
    // The pages of rep, which the page set-up prepares anew; rep must outlive the window.
    TPreviewFrm(const TRep &rep, std::unique_ptr<TPreparedReport> report, QWidget *parent = nullptr);
    ~TPreviewFrm() override;

    // The template's own at first.
    const TPageSetup &PageSetup() const { return m_setup; }
    // Prepares the pages with setup (showing progress); printing and the exports use them.
    // False, and the pages stay, when the preparation was cancelled.
    bool ApplyPageSetup(const TPageSetup &setup);

    // Prepares the report (with a progress window that can cancel a long preparation) and
    // shows the preview modally. False when the preparation was cancelled.
    static bool ShowReport(const TRep &rep, QWidget *parent = nullptr);

    const TPreparedReport &Report() const { return *m_report; }
    // The page in front, from 0.
    int CurrentPage() const { return m_page; }
    void SetCurrentPage(int page);
    void SetZoom(Zoom zoom);
    double Scale() const;

    QListWidget *PageList() const { return m_pages; }
    QToolBar *ToolBar1() const { return m_toolBar; }
    QAction *PrintAction() const { return m_print; }
    QAction *PdfAction() const { return m_pdf; }
    QAction *ImageAction() const { return m_image; }
    QAction *XlsxAction() const { return m_xlsx; }
    QAction *RtfAction() const { return m_rtf; }
    QAction *PageSetupAction() const { return m_pageSetup; }

    // The commands; the exports ask for a file name, then write.
    void PrintClick();
    void ExportPdfClick();
    void ExportImagesClick();
    void ExportXlsxClick();
    void ExportRtfClick();
    void PageSetupClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString askFile(const QString &caption, const QString &filter, const QString &suffix);
    void updatePage();
    void showPages();

    std::unique_ptr<TPreparedReport> m_report;
    int m_page = 0;
    Zoom m_zoom = Zoom::PageWidth;
    QToolBar *m_toolBar;
    QListWidget *m_pages;
    QScrollArea *m_scroll;
    TPreviewPage *m_view;
    QLabel *m_status;
    QAction *m_print;
    QAction *m_pdf;
    QAction *m_image;
    QAction *m_xlsx;
    QAction *m_rtf;
    QAction *m_pageSetup;
    TPageSetup m_setup;
    // prepares the report anew with a page set-up; null when the user cancelled
    std::function<std::unique_ptr<TPreparedReport>(const TPageSetup &, const std::function<bool(int, int)> &)> m_preparer;
};
