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
// Pictures are decoded at print resolution (300 per inch) for their object's size, never larger.
constexpr double PicturePxPerPx = 300.0 / 96.0;

enum class TViewKind { Memo, Line, Shape, Picture, BarCode };

// How one object of the template looks; every printed copy of the object points to it.
struct TViewStyle {
    TViewKind Kind = TViewKind::Memo;
    QString Name;
    QFont Font;
    QColor TextColor = Qt::black;
    QColor Fill; // invalid: transparent
    int FrameTyp = 0; // 1 left, 2 right, 4 top, 8 bottom
    QColor FrameColor = Qt::black;
    double FrameWidth = 1;
    Qt::PenStyle FrameStyle = Qt::SolidLine;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = true;
    double GapX = 2;
    double GapY = 1;
    int Rotation = 0;
    // lines and shapes
    int Shape = 0; // 0 rectangle, 1 round rectangle, 2 ellipse, 3 triangle, 4/5 diagonals
    // pictures
    QImage Picture;
    bool KeepAspect = true;
    // barcodes
    int Symbology = 0;
    bool ShowText = true;
    bool CalcChecksum = false;
    bool Square = false;
};

// One object of a band (or of the page) with what it prints.
struct TViewDef {
    std::shared_ptr<TViewStyle> Style;
    QRectF Rect; // relative to the band
    std::vector<TTextPart> Text;
    bool HasExpr = false;
    bool UsesTotalPages = false;
    QString StaticText; // when there is no expression
    TDisplayFormat Format;
    int StretchMode = 0; // 0 none, 1 actual height, 2 max height
};

enum class TBandKind {
    ReportTitle, ReportSummary, PageHeader, PageFooter, Header, Footer, MasterData, DetailData, SubdetailData,
    GroupHeader, GroupFooter, Child, ColumnHeader, ColumnFooter, Other
};

struct TBandDef {
    TBandKind Kind = TBandKind::Other;
    QString Name;
    double Top = 0;
    double Height = 0;
    std::vector<TViewDef> Views;
    bool Stretched = false;
    bool Visible = true;
    bool ReprintOnNewPage = false;
    bool StartNewPage = false;
    bool PrintOnFirstPage = true;
    bool PrintOnLastPage = true;
    QString ChildName;
    TBandDef *Child = nullptr;
    // data bands
    QString DataSetName;
    int RowCount = 0;
    // the header goes to the next page with the first row rather than stay alone at the bottom
    bool KeepHeader = false;
    int Columns = 1;
    double ColumnWidth = 0;
    double ColumnGap = 0;
    // group headers
    std::unique_ptr<TExprNode> Condition;
    // filled in when the page is laid out: what belongs to a data band
    TBandDef *Header = nullptr;
    TBandDef *Footer = nullptr;
    std::vector<TBandDef *> GroupHeaders; // outer first
    std::vector<TBandDef *> GroupFooters; // outer first
    std::vector<TBandDef *> Details;

    bool IsData() const { return Kind == TBandKind::MasterData || Kind == TBandKind::DetailData || Kind == TBandKind::SubdetailData; }
};

struct TPageDef {
    QSizeF PaperMm{210, 297};
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10; // mm
    int Columns = 1;
    double ColumnWidthMm = 0;
    std::vector<double> ColumnPositionsMm;
    std::vector<std::unique_ptr<TBandDef>> Bands;
    std::vector<TViewDef> PageViews;
    std::vector<TBandDef *> Masters; // top-level data bands in order
    TBandDef *Title = nullptr, *Summary = nullptr, *PageHeader = nullptr, *PageFooter = nullptr;
};

// The template read into what the engine needs; nodes it does not know are skipped.
class TReportLayout {
public:
    explicit TReportLayout(const TReportNode &root);
    std::vector<std::unique_ptr<TPageDef>> Pages;

    static bool IsBandTag(const QString &tag);
    static bool IsViewTag(const QString &tag);
    static TBandKind BandKind(const QString &tag);
    // Font, colours, frame and alignment of an object as its attributes give them.
    static std::shared_ptr<TViewStyle> StyleOf(const TReportNode &node);
    static QColor DelphiColor(const QString &value, const QColor &fallback);
    // A picture the template holds (as hex text), decoded to fit within bound (whole without).
    static QImage DecodePicture(const QString &hex, const QSize &bound = QSize());
    // Its size as its header gives it, nothing decoded; invalid when it holds no image.
    static QSize PictureSize(const QString &hex);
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
