#pragma once
#include "displayformat.h"
#include "reportexpr.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <memory>
#include <vector>

class TReportNode;

// Units of the templates: coordinates in pixels of 96 per inch, paper in millimetres.
constexpr double PxPerMm = 96.0 / 25.4;

enum class TViewKind { Memo, Line, Shape, Picture, BarCode };

// How one object of the template looks; every printed copy of the object points to it.
struct TViewStyle {
    TViewKind kind = TViewKind::Memo;
    QString name;
    QFont font;
    QColor textColor = Qt::black;
    QColor fill; // invalid: transparent
    int frameTyp = 0; // 1 left, 2 right, 4 top, 8 bottom
    QColor frameColor = Qt::black;
    double frameWidth = 1;
    Qt::PenStyle frameStyle = Qt::SolidLine;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    double gapX = 2;
    double gapY = 1;
    int rotation = 0;
    // lines and shapes
    int shape = 0; // 0 rectangle, 1 round rectangle, 2 ellipse, 3 triangle, 4/5 diagonals
    // pictures
    QImage picture;
    bool keepAspect = true;
    // barcodes
    int symbology = 0;
    bool showText = true;
    bool calcChecksum = false;
    bool square = false;
};

// One object of a band (or of the page) with what it prints.
struct TViewDef {
    std::shared_ptr<TViewStyle> style;
    QRectF rect; // relative to the band
    std::vector<TTextPart> text;
    bool hasExpr = false;
    bool usesTotalPages = false;
    QString staticText; // when there is no expression
    TDisplayFormat format;
    int stretchMode = 0; // 0 none, 1 actual height, 2 max height
};

enum class TBandKind {
    ReportTitle, ReportSummary, PageHeader, PageFooter, Header, Footer, MasterData, DetailData, SubdetailData,
    GroupHeader, GroupFooter, Child, ColumnHeader, ColumnFooter, Other
};

struct TBandDef {
    TBandKind kind = TBandKind::Other;
    QString name;
    double top = 0;
    double height = 0;
    std::vector<TViewDef> views;
    bool stretched = false;
    bool visible = true;
    bool reprintOnNewPage = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    QString childName;
    TBandDef *child = nullptr;
    // data bands
    QString dataSetName;
    int rowCount = 0;
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    // group headers
    std::unique_ptr<TExprNode> condition;
    // filled in when the page is laid out: what belongs to a data band
    TBandDef *header = nullptr;
    TBandDef *footer = nullptr;
    std::vector<TBandDef *> groupHeaders; // outer first
    std::vector<TBandDef *> groupFooters; // outer first
    std::vector<TBandDef *> details;

    bool IsData() const { return kind == TBandKind::MasterData || kind == TBandKind::DetailData || kind == TBandKind::SubdetailData; }
};

struct TPageDef {
    QSizeF paperMm{210, 297};
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10; // mm
    int columns = 1;
    double columnWidthMm = 0;
    std::vector<double> columnPositionsMm;
    std::vector<std::unique_ptr<TBandDef>> bands;
    std::vector<TViewDef> pageViews;
    std::vector<TBandDef *> masters; // top-level data bands in order
    TBandDef *title = nullptr, *summary = nullptr, *pageHeader = nullptr, *pageFooter = nullptr;
};

// The template read into what the engine needs; nodes it does not know are skipped.
class TReportLayout {
public:
    explicit TReportLayout(const TReportNode &root);
    std::vector<std::unique_ptr<TPageDef>> pages;

    static bool IsBandTag(const QString &tag);
    static bool IsViewTag(const QString &tag);
    static TBandKind BandKind(const QString &tag);
    // Font, colours, frame and alignment of an object as its attributes give them.
    static std::shared_ptr<TViewStyle> StyleOf(const TReportNode &node);
    static QColor DelphiColor(const QString &value, const QColor &fallback);
    static QImage DecodePicture(const QString &hex);
    // The text of a memo: attribute Text, or Memo.Text in older files.
    static QString MemoText(const TReportNode &node);

private:
    // The page's paper, margins and columns, its objects and its bands as they stand.
    static std::unique_ptr<TPageDef> readPage(const TReportNode &page);
    static std::unique_ptr<TBandDef> readBand(const TReportNode &band, TBandKind kind);
    // The steps below take the page's bands in order from top to bottom.
    // The title, summary, page header and page footer.
    static void linkPageBands(TPageDef &page, const std::vector<TBandDef *> &order);
    // Each band's child band by name.
    static void linkChildren(const std::vector<TBandDef *> &order);
    // The headers and footers, plain and of groups, around the data band at index i.
    static void linkHeadersFooters(const std::vector<TBandDef *> &order, size_t i);
    // The top-level data bands and the detail bands of each.
    static void linkMasterDetail(TPageDef &page, const std::vector<TBandDef *> &order);
};
