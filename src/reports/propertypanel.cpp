/*
 * Edits the attributes of a report object and of its page through two tabs, one of editors for the
 * object and one for the page. Each editor is registered as a Field holding a page flag, a read
 * function that loads the widget from a node, a value function that gives the widget's state as
 * text, and a write function that stores that state into a node. Show loads the object and the
 * page with m_loading set, then records every field's value as shown. Apply later writes only the
 * fields whose value now differs from that record, so Show must run first; the constructor runs it
 * once with no nodes.
 */
#include "propertypanel.h"

#include "colorbutton.h"
#include "pagesetup.h"
#include "pagesetupfrm.h"
#include "reportlayout.h"
#include "reportnode.h"
#include "widgets/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>

namespace {

using Choices = QList<QPair<QString, QString>>;

// the bar types of the templates' barcodes with their common names, then those of the
// two-dimensional kind
const Choices BarTypes = {
    {QStringLiteral("bcCode128"), QStringLiteral("Code 128")},       {QStringLiteral("bcCode128A"), QStringLiteral("Code 128 A")},
    {QStringLiteral("bcCode128B"), QStringLiteral("Code 128 B")},    {QStringLiteral("bcCode128C"), QStringLiteral("Code 128 C")},
    {QStringLiteral("bcCodeEAN128"), QStringLiteral("EAN-128")},      {QStringLiteral("bcCode39"), QStringLiteral("Code 39")},
    {QStringLiteral("bcCode39Extended"), QStringLiteral("Code 39 扩展")}, {QStringLiteral("bcCode93"), QStringLiteral("Code 93")},
    {QStringLiteral("bcCodeEAN8"), QStringLiteral("EAN-8")},          {QStringLiteral("bcCodeEAN13"), QStringLiteral("EAN-13")},
    {QStringLiteral("bcCodeUPC_A"), QStringLiteral("UPC-A")},         {QStringLiteral("bcCodeUPC_E0"), QStringLiteral("UPC-E")},
    {QStringLiteral("bcCode_2_5_interleaved"), QStringLiteral("交叉25码")}, {QStringLiteral("bcCodeCodabar"), QStringLiteral("Codabar")},
    {QStringLiteral("bcCodeMSI"), QStringLiteral("MSI")},             {QStringLiteral("bcCodePostNet"), QStringLiteral("PostNet")},
};
// Offered instead of BarTypes when the node's tag is TfrxBarcode2DView; each pair is the stored
// value, then the caption the combo shows.
const Choices BarTypes2D = {{QStringLiteral("bcCodeQR"), QStringLiteral("QR 码")},
                            {QStringLiteral("bcCodeDataMatrix"), QStringLiteral("Data Matrix")},
                            {QStringLiteral("bcCodePDF417"), QStringLiteral("PDF417")}};

// The two tags whose font, alignment, format and stretch editors showObject enables.
bool isMemo(const QString &tag) { return tag == QLatin1String("TfrxMemoView") || tag == QLatin1String("TfrxSysMemoView"); }
// Both barcode kinds; for these the text editor reads and writes Expression instead of the memo
// text.
bool isBarcode(const QString &tag) { return tag == QLatin1String("TfrxBarCodeView") || tag == QLatin1String("TfrxBarcode2DView"); }

// A millimetre box with two decimals from 0 to max; the spin box clamps anything outside, so a
// stored width of 2500 would show, and be compared, as 2000.
QDoubleSpinBox *mmBox(QWidget *parent, const char *name, double max)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    box->setRange(0, max);
    return box;
}

// Font.Style is a set of bits: 1 bold, 2 italic, 4 underline
void setStyleBit(TReportNode &node, int bit, bool on)
{
    // Reads the whole set so the other bits survive: style 5 (bold and underline) cleared of bit 1
    // becomes 4, and set with bit 2 becomes 7. Each font editor in this panel also sets ParentFont
    // to False.
    const int style = node.Integer(QStringLiteral("Font.Style"));
    node.SetAttr(QStringLiteral("Font.Style"), QString::number(on ? style | bit : style & ~bit));
    node.SetAttr(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

// All numbers this panel writes go through TReportNode::FormatNumber, so a value and its recorded
// shown text are formatted the same way.
QString number(double v) { return TReportNode::FormatNumber(v); }

} // namespace

// Both tabs must exist before the loop, because buildObjectTab creates m_dataSet. The scroll area
// of the object tab is what m_objectTab holds.
TPropertyPanel::TPropertyPanel(const QStringList &dataSets, QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PropertyPanel"));
    m_objectTab = buildObjectTab();
    m_pageTab = buildPageTab();
    // The data set combo is editable, so a name missing from this list can still be typed.
    for (const QString &ds : dataSets)
        m_dataSet->addItem(ds);
    addTab(m_objectTab, QStringLiteral("对象"));
    addTab(m_pageTab, QStringLiteral("页面"));
    // Puts every editor in its empty state and records those values, so an Apply before any real
    // Show compares against defined texts.
    Show(nullptr, nullptr);
}

// Fields are kept in binding order, which is the order Apply writes them; shown stays empty until
// the next Show.
void TPropertyPanel::bind(bool page, std::function<void(const TReportNode *)> read, std::function<QString()> value,
                          std::function<void(TReportNode &)> write)
{
    m_fields.push_back({page, std::move(read), std::move(value), std::move(write), QString()});
}

void TPropertyPanel::bindAttr(bool page, const QString &attr, std::function<void(const TReportNode *)> read, std::function<QString()> value)
{
    // The write closure calls value again at Apply time, so the attribute receives the same text
    // that Apply just compared with shown.
    bind(page, std::move(read), value, [attr, value](TReportNode &n) { n.SetAttr(attr, value()); });
}

// Item i shows the caption and stands for values[i]. Reading selects the index of the node's
// attribute, and 0 when there is no node or the value is absent or unknown: HAlign "haRight"
// selects index 2, a missing HAlign selects "haLeft". That first value is then also the recorded
// one, so nothing is written unless the user picks another item.
QComboBox *TPropertyPanel::addChoice(QFormLayout *form, const QString &caption, const char *name, const QString &attr,
                                     const QList<QPair<QString, QString>> &valuesAndCaptions)
{
    auto *box = new QComboBox(form->parentWidget());
    box->setObjectName(QLatin1String(name));
    QStringList values;
    for (const auto &[value, text] : valuesAndCaptions) {
        values << value;
        box->addItem(text);
    }
    AddLabeledRow(form, caption, box);
    bindAttr(
        false, attr, [box, attr, values](const TReportNode *n) { box->setCurrentIndex(n ? qMax(0, int(values.indexOf(n->Attr(attr)))) : 0); },
        [box, values] { return values[box->currentIndex()]; });
    return box;
}

// The box is not placed in any layout here; callers add it to a form or row. A missing attribute,
// or no node, shows fallback; the value is the text True or False.
QCheckBox *TPropertyPanel::addFlag(QWidget *parent, const QString &caption, const char *name, const QString &attr, bool fallback)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    bindAttr(
        false, attr, [box, attr, fallback](const TReportNode *n) { box->setChecked(n ? n->Bool(attr, fallback) : fallback); },
        [box] { return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); });
    return box;
}

// Editors are created in the order they appear in the form, and each is bound as it is made. The
// tab is returned wrapped in a scroll area so the long form can scroll.
QWidget *TPropertyPanel::buildObjectTab()
{
    auto *tab = new QWidget(this);
    auto *form = new QFormLayout(tab);
    // Not bound to a field; showObject fills it directly.
    m_name = new QLabel(tab);
    m_name->setObjectName(QStringLiteral("NameLabel"));
    form->addRow(QStringLiteral("名称:"), m_name);

    m_text = new QPlainTextEdit(tab);
    m_text->setObjectName(QStringLiteral("TextEdit"));
    m_text->setMaximumHeight(70);
    AddLabeledRow(form, QStringLiteral("文本(&T):"), m_text);
    bind(
        false,
        [this](const TReportNode *n) {
            // A view here is any node that is not a band; bands and no node leave the editor
            // empty.
            const bool view = n && !TReportLayout::IsBandTag(n->Tag());
            m_text->setPlainText(view ? (isBarcode(n->Tag()) ? n->Attr(QStringLiteral("Expression")) : TReportLayout::MemoText(*n)) : QString());
        },
        [this] { return m_text->toPlainText(); },
        [this](TReportNode &n) {
        // barcodes print their expression; older files keep a memo's text in Memo.Text
        const QString attr = isBarcode(n.Tag()) ? QStringLiteral("Expression")
                             : n.Has(QStringLiteral("Memo.Text")) && !n.Has(QStringLiteral("Text")) ? QStringLiteral("Memo.Text")
                                                                                                   : QStringLiteral("Text");
        // For example, a node that has Memo.Text but no Text gets Memo.Text, one that has both
        // gets Text, and any barcode gets Expression.
        n.SetAttr(attr, m_text->toPlainText());
    });

    m_fontName = new QLineEdit(tab);
    m_fontName->setObjectName(QStringLiteral("FontNameEdit"));
    AddLabeledRow(form, QStringLiteral("字体(&F):"), m_fontName);
    // A node without Font.Name shows 宋体, which is then recorded as shown, so it is written only if
    // the user edits it.
    bind(
        false, [this](const TReportNode *n) { m_fontName->setText(n ? n->Attr(QStringLiteral("Font.Name"), QStringLiteral("宋体")) : QString()); },
        [this] { return m_fontName->text(); },
        [this](TReportNode &n) {
        n.SetAttr(QStringLiteral("Font.Name"), m_fontName->text());
        n.SetAttr(QStringLiteral("ParentFont"), QStringLiteral("False"));
    });
    m_fontSize = new QSpinBox(tab);
    m_fontSize->setObjectName(QStringLiteral("FontSizeEdit"));
    m_fontSize->setRange(4, 200);
    AddLabeledRow(form, QStringLiteral("字号(像素):"), m_fontSize);
    // Font.Height is stored as a negative pixel height and shown as its absolute value, 13 when
    // absent or without a node; writing negates it again, so a box value of 16 becomes "-16". The
    // box range is 4 to 200.
    bind(
        false, [this](const TReportNode *n) { m_fontSize->setValue(n ? qAbs(n->Integer(QStringLiteral("Font.Height"), -13)) : 13); },
        [this] { return QString::number(m_fontSize->value()); },
        [this](TReportNode &n) {
        n.SetAttr(QStringLiteral("Font.Height"), QString::number(-m_fontSize->value()));
        n.SetAttr(QStringLiteral("ParentFont"), QStringLiteral("False"));
    });
    // Each of the three boxes is its own field for bit 1 << i, so bold 1, italic 2 and underline
    // 4. Because setStyleBit rereads Font.Style, changing bold and italic together writes both
    // bits in turn, and an untouched box writes nothing.
    auto *styles = new QWidget(tab);
    auto *styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    const char *styleNames[3][2] = {{"粗体(&B)", "BoldCheck"}, {"斜体(&I)", "ItalicCheck"}, {"下划线(&U)", "UnderlineCheck"}};
    for (int i = 0; i < 3; ++i) {
        m_style[i] = new QCheckBox(QString::fromUtf8(styleNames[i][0]), styles);
        m_style[i]->setObjectName(QLatin1String(styleNames[i][1]));
        styleRow->addWidget(m_style[i]);
        // A separate pointer is captured because the lambdas keep copies, and i and the array slot
        // must be fixed per box.
        QCheckBox *box = m_style[i];
        bind(
            false, [box, i](const TReportNode *n) { box->setChecked(n && (n->Integer(QStringLiteral("Font.Style")) & (1 << i))); },
            [box] { return QString::number(box->isChecked()); }, [box, i](TReportNode &n) { setStyleBit(n, 1 << i, box->isChecked()); });
    }
    form->addRow(QStringLiteral("字形:"), styles);
    m_fontColor = new TColorButton(false, tab);
    m_fontColor->setObjectName(QStringLiteral("FontColorBtn"));
    AddLabeledRow(form, QStringLiteral("文字颜色:"), m_fontColor);
    // Reads the colour the layout resolves for the node, black with no node; the value and the
    // written Font.Color both use DelphiText, so they compare like for like.
    bind(
        false, [this](const TReportNode *n) { m_fontColor->SetColor(n ? TReportLayout::StyleOf(*n)->TextColor : QColor(Qt::black)); },
        [this] { return TColorButton::DelphiText(m_fontColor->Color()); },
        [this](TReportNode &n) {
        n.SetAttr(QStringLiteral("Font.Color"), TColorButton::DelphiText(m_fontColor->Color()));
        n.SetAttr(QStringLiteral("ParentFont"), QStringLiteral("False"));
    });
    m_fill = new TColorButton(true, tab);
    m_fill->setObjectName(QStringLiteral("FillColorBtn"));
    AddLabeledRow(form, QStringLiteral("填充颜色:"), m_fill);
    // Reads the fill the layout resolves for the node, and an invalid QColor without one.
    bindAttr(
        false, QStringLiteral("Color"), [this](const TReportNode *n) { m_fill->SetColor(n ? TReportLayout::StyleOf(*n)->Fill : QColor()); },
        [this] { return TColorButton::DelphiText(m_fill->Color()); });

    // The four side boxes share one field, so a change to any side rewrites the whole Frame.Typ.
    auto *frames = new QWidget(tab);
    auto *frameRow = new QHBoxLayout(frames);
    frameRow->setContentsMargins(0, 0, 0, 0);
    const char *frameNames[4] = {"左", "右", "上", "下"};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromUtf8(frameNames[i]), frames);
        m_frame[i]->setObjectName(QStringLiteral("Frame%1").arg(i));
        frameRow->addWidget(m_frame[i]);
    }
    form->addRow(QStringLiteral("边框:"), frames);
    // the sides are the bits of Frame.Typ: 1 left, 2 right, 4 top, 8 bottom
    bindAttr(
        false, QStringLiteral("Frame.Typ"),
        [this](const TReportNode *n) {
            // Bit i of the stored number sets box i, in the order of the boxes: left, right, top,
            // bottom.
            const int typ = n ? n->Integer(QStringLiteral("Frame.Typ")) : 0;
            for (int i = 0; i < 4; ++i)
                m_frame[i]->setChecked(typ & (1 << i));
        },
        [this] {
        // Left and top checked give 1 | 4 = 5.
        int typ = 0;
        for (int i = 0; i < 4; ++i)
            typ |= m_frame[i]->isChecked() ? 1 << i : 0;
        return QString::number(typ);
    });
    // From 0.1 to 20 in steps of 0.5 with one decimal; without a node the box shows 1.
    m_frameWidth = new QDoubleSpinBox(tab);
    m_frameWidth->setObjectName(QStringLiteral("FrameWidthEdit"));
    m_frameWidth->setRange(0.1, 20);
    m_frameWidth->setSingleStep(0.5);
    m_frameWidth->setDecimals(1);
    AddLabeledRow(form, QStringLiteral("边框宽度:"), m_frameWidth);
    bindAttr(
        false, QStringLiteral("Frame.Width"), [this](const TReportNode *n) { m_frameWidth->setValue(n ? TReportLayout::StyleOf(*n)->FrameWidth : 1); },
        [this] { return number(m_frameWidth->value()); });
    m_frameColor = new TColorButton(false, tab);
    m_frameColor->setObjectName(QStringLiteral("FrameColorBtn"));
    AddLabeledRow(form, QStringLiteral("边框颜色:"), m_frameColor);
    bindAttr(
        false, QStringLiteral("Frame.Color"),
        [this](const TReportNode *n) { m_frameColor->SetColor(n ? TReportLayout::StyleOf(*n)->FrameColor : QColor(Qt::black)); },
        [this] { return TColorButton::DelphiText(m_frameColor->Color()); });
    // Frame.Style is written only when the user picks a line type other than the one recorded.
    m_frameStyle = addChoice(form, QStringLiteral("边框线型:"), "FrameStyleCombo", QStringLiteral("Frame.Style"),
                             {{QStringLiteral("fsSolid"), QStringLiteral("实线")},
                              {QStringLiteral("fsDash"), QStringLiteral("虚线")},
                              {QStringLiteral("fsDot"), QStringLiteral("点线")},
                              {QStringLiteral("fsDashDot"), QStringLiteral("点划线")},
                              {QStringLiteral("fsDashDotDot"), QStringLiteral("双点划线")},
                              {QStringLiteral("fsDouble"), QStringLiteral("双线")}});

    m_halign = addChoice(form, QStringLiteral("水平对齐(&A):"), "HAlignCombo", QStringLiteral("HAlign"),
                         {{QStringLiteral("haLeft"), QStringLiteral("左")},
                          {QStringLiteral("haCenter"), QStringLiteral("居中")},
                          {QStringLiteral("haRight"), QStringLiteral("右")},
                          {QStringLiteral("haBlock"), QStringLiteral("两端")}});
    m_valign = addChoice(form, QStringLiteral("垂直对齐:"), "VAlignCombo", QStringLiteral("VAlign"),
                         {{QStringLiteral("vaTop"), QStringLiteral("顶端")},
                          {QStringLiteral("vaCenter"), QStringLiteral("居中")},
                          {QStringLiteral("vaBottom"), QStringLiteral("底端")}});
    // A node without WordWrap shows it on; the box sits in its own row with an empty label.
    m_wordWrap = addFlag(tab, QStringLiteral("自动换行(&W)"), "WordWrapCheck", QStringLiteral("WordWrap"), true);
    form->addRow(QString(), m_wordWrap);
    // Kinds of display format, stored in DisplayFormat.Kind; the format string below is a separate
    // field.
    m_formatKind = addChoice(form, QStringLiteral("显示格式:"), "FormatKindCombo", QStringLiteral("DisplayFormat.Kind"),
                             {{QStringLiteral("fkText"), QStringLiteral("文本")},
                              {QStringLiteral("fkNumeric"), QStringLiteral("数字")},
                              {QStringLiteral("fkDateTime"), QStringLiteral("日期时间")},
                              {QStringLiteral("fkBoolean"), QStringLiteral("逻辑")}});
    m_formatStr = new QLineEdit(tab);
    m_formatStr->setObjectName(QStringLiteral("FormatStrEdit"));
    AddLabeledRow(form, QStringLiteral("格式串:"), m_formatStr);
    bindAttr(
        false, QStringLiteral("DisplayFormat.FormatStr"),
        [this](const TReportNode *n) { m_formatStr->setText(n ? n->Attr(QStringLiteral("DisplayFormat.FormatStr")) : QString()); },
        [this] { return m_formatStr->text(); });
    // StretchMode, enabled like the other memo editors.
    m_stretch = addChoice(form, QStringLiteral("拉伸:"), "StretchCombo", QStringLiteral("StretchMode"),
                          {{QStringLiteral("smDontStretch"), QStringLiteral("不拉伸")},
                           {QStringLiteral("smActualHeight"), QStringLiteral("按内容")},
                           {QStringLiteral("smMaxHeight"), QStringLiteral("最大高度")}});
    // Enabled only for TfrxShapeView nodes.
    m_shape = addChoice(form, QStringLiteral("形状:"), "ShapeCombo", QStringLiteral("Shape"),
                        {{QStringLiteral("skRectangle"), QStringLiteral("矩形")},
                         {QStringLiteral("skRoundRectangle"), QStringLiteral("圆角矩形")},
                         {QStringLiteral("skEllipse"), QStringLiteral("椭圆")},
                         {QStringLiteral("skTriangle"), QStringLiteral("三角形")},
                         {QStringLiteral("skDiagonal1"), QStringLiteral("对角线 \\")},
                         {QStringLiteral("skDiagonal2"), QStringLiteral("对角线 /")}});
    // the bar types listed depend on the kind of barcode shown
    m_barType = new QComboBox(tab);
    // Items carry the stored bar type as their data and the common name as their text.
    m_barType->setObjectName(QStringLiteral("BarTypeCombo"));
    AddLabeledRow(form, QStringLiteral("条码类型:"), m_barType);
    bindAttr(
        false, QStringLiteral("BarType"),
        [this](const TReportNode *n) {
            // The list is rebuilt on every read, since the two barcode kinds offer different
            // types.
            m_barType->clear();
            const bool twoD = n && n->Tag() == QLatin1String("TfrxBarcode2DView");
            // without a bar type the engine prints Code 39, or QR for the two-dimensional kind
            const QString barType =
                n ? n->Attr(QStringLiteral("BarType"), twoD ? QStringLiteral("bcCodeQR") : QStringLiteral("bcCode39")) : QString();
            for (const auto &[value, text] : twoD ? BarTypes2D : BarTypes)
                m_barType->addItem(text, value);
            // a bar type we have no name for is shown as it is written
            if (!barType.isEmpty() && m_barType->findData(barType) < 0)
                m_barType->addItem(barType, barType);
            // A two-dimensional node without BarType falls back to bcCodeQR, the first of
            // BarTypes2D, so index 0. Without a node barType is empty, findData gives -1 and qMax
            // selects 0.
            m_barType->setCurrentIndex(qMax(0, m_barType->findData(barType)));
        },
        [this] { return m_barType->currentData().toString(); });
    auto *barFlags = new QWidget(tab);
    auto *barRow = new QHBoxLayout(barFlags);
    barRow->setContentsMargins(0, 0, 0, 0);
    // ShowText counts as on and CalcCheckSum as off when absent; both sit side by side in one row
    // with an empty label.
    m_showText = addFlag(barFlags, QStringLiteral("显示文字"), "ShowTextCheck", QStringLiteral("ShowText"), true);
    m_checksum = addFlag(barFlags, QStringLiteral("计算校验位"), "CheckSumCheck", QStringLiteral("CalcCheckSum"), false);
    barRow->addWidget(m_showText);
    barRow->addWidget(m_checksum);
    form->addRow(QString(), barFlags);

    // Read from DataSetName; the write stores the same text in both DataSet and DataSetName.
    m_dataSet = new QComboBox(tab);
    m_dataSet->setObjectName(QStringLiteral("DataSetCombo"));
    m_dataSet->setEditable(true);
    AddLabeledRow(form, QStringLiteral("数据集(&D):"), m_dataSet);
    bind(
        false, [this](const TReportNode *n) { m_dataSet->setCurrentText(n ? n->Attr(QStringLiteral("DataSetName")) : QString()); },
        [this] { return m_dataSet->currentText(); },
        [this](TReportNode &n) {
        n.SetAttr(QStringLiteral("DataSet"), m_dataSet->currentText());
        n.SetAttr(QStringLiteral("DataSetName"), m_dataSet->currentText());
    });
    // a data band without a data set prints its row count of times
    m_rowCount = new QSpinBox(tab);
    // From 0 to 100000; a node without RowCount shows 0.
    m_rowCount->setObjectName(QStringLiteral("RowCountEdit"));
    m_rowCount->setRange(0, 100000);
    AddLabeledRow(form, QStringLiteral("行数:"), m_rowCount);
    bindAttr(
        false, QStringLiteral("RowCount"), [this](const TReportNode *n) { m_rowCount->setValue(n ? n->Integer(QStringLiteral("RowCount")) : 0); },
        [this] { return QString::number(m_rowCount->value()); });
    // From 1 to 50; a stored Columns of 0 or less shows as 1.
    m_bandColumns = new QSpinBox(tab);
    m_bandColumns->setObjectName(QStringLiteral("BandColumnsEdit"));
    m_bandColumns->setRange(1, 50);
    AddLabeledRow(form, QStringLiteral("数据分栏:"), m_bandColumns);
    bindAttr(
        false, QStringLiteral("Columns"),
        [this](const TReportNode *n) { m_bandColumns->setValue(n ? qMax(1, n->Integer(QStringLiteral("Columns"), 1)) : 1); },
        [this] { return QString::number(m_bandColumns->value()); });
    // Enabled only for TfrxGroupHeader nodes.
    m_condition = new QLineEdit(tab);
    m_condition->setObjectName(QStringLiteral("ConditionEdit"));
    AddLabeledRow(form, QStringLiteral("分组条件(&C):"), m_condition);
    bindAttr(
        false, QStringLiteral("Condition"), [this](const TReportNode *n) { m_condition->setText(n ? n->Attr(QStringLiteral("Condition")) : QString()); },
        [this] { return m_condition->text(); });

    // The object tab is the scroll area's widget, so the outer tab page scrolls instead of
    // squeezing the form.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(tab);
    return scroll;
}

// Page fields have an empty read function; showObject never calls them, and showPage sets these
// widgets directly. This tab is returned without a scroll area.
QWidget *TPropertyPanel::buildPageTab()
{
    auto *tab = new QWidget(this);
    auto *form = new QFormLayout(tab);
    m_paper = new QComboBox(tab);
    m_paper->setObjectName(QStringLiteral("PaperSizeCombo"));
    // Item i of the combo is PaperKinds()[i], whose code is what the PaperSize field writes.
    for (const TPaperKind &p : PaperKinds())
        m_paper->addItem(QString::fromUtf8(p.name));
    AddLabeledRow(form, QStringLiteral("纸张(&Z):"), m_paper);
    bindAttr(true, QStringLiteral("PaperSize"), {}, [this] { return QString::number(PaperKinds()[size_t(m_paper->currentIndex())].code); });
    m_orientation = new QComboBox(tab);
    m_orientation->setObjectName(QStringLiteral("OrientationCombo"));
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    AddLabeledRow(form, QStringLiteral("方向(&O):"), m_orientation);
    // Index 1 is landscape, index 0 portrait.
    bindAttr(true, QStringLiteral("Orientation"), {},
             [this] { return m_orientation->currentIndex() == 1 ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"); });
    // Width and height allow up to 2000 millimetres.
    m_paperWidth = mmBox(tab, "PaperWidthEdit", 2000);
    AddLabeledRow(form, QStringLiteral("纸宽(毫米):"), m_paperWidth);
    bindAttr(true, QStringLiteral("PaperWidth"), {}, [this] { return number(m_paperWidth->value()); });
    m_paperHeight = mmBox(tab, "PaperHeightEdit", 2000);
    AddLabeledRow(form, QStringLiteral("纸高(毫米):"), m_paperHeight);
    bindAttr(true, QStringLiteral("PaperHeight"), {}, [this] { return number(m_paperHeight->value()); });
    const char *margins[4][3] = {{"左边距(毫米):", "LeftMarginEdit", "LeftMargin"},
                                 {"右边距(毫米):", "RightMarginEdit", "RightMargin"},
                                 {"上边距(毫米):", "TopMarginEdit", "TopMargin"},
                                 {"下边距(毫米):", "BottomMarginEdit", "BottomMargin"}};
    // Each margin field captures its own box, so the loop binds four independent fields.
    for (int i = 0; i < 4; ++i) {
        m_margin[i] = mmBox(tab, margins[i][1], 500);
        AddLabeledRow(form, QString::fromUtf8(margins[i][0]), m_margin[i]);
        QDoubleSpinBox *box = m_margin[i];
        bindAttr(true, QLatin1String(margins[i][2]), {}, [box] { return number(box->value()); });
    }
    // From 1 to 50 columns.
    m_columns = new QSpinBox(tab);
    m_columns->setObjectName(QStringLiteral("ColumnsEdit"));
    m_columns->setRange(1, 50);
    AddLabeledRow(form, QStringLiteral("分栏数:"), m_columns);
    m_columnWidth = mmBox(tab, "ColumnWidthEdit", 2000);
    AddLabeledRow(form, QStringLiteral("栏宽(毫米):"), m_columnWidth);
    // the columns start one column width apart; the positions follow a change of either
    auto positions = [this](TReportNode &n) {
        // With fewer than two columns the positions are left as they are.
        if (m_columns->value() < 2)
            return;
        QStringList at;
        for (int i = 0; i < m_columns->value(); ++i)
            at << number(i * m_columnWidth->value());
        n.SetAttr(QStringLiteral("ColumnPositions.Text"), at.join(QStringLiteral("\r\n")));
    };
    // Columns and ColumnWidth are separate fields that both rewrite the positions, so a change to
    // either keeps them matching; when both change, the same text is written twice.
    bind(true, {}, [this] { return QString::number(m_columns->value()); }, [this, positions](TReportNode &n) {
        n.SetAttr(QStringLiteral("Columns"), QString::number(m_columns->value()));
        positions(n);
    });
    bind(true, {}, [this] { return number(m_columnWidth->value()); }, [this, positions](TReportNode &n) {
        // Unlike the other fields, the width is stored through SetNumber rather than the formatted
        // text.
        n.SetNumber(QStringLiteral("ColumnWidth"), m_columnWidth->value());
        positions(n);
    });

    // Ties the paper, orientation and size editors together; it is also given m_loading, the flag
    // Show sets while loading.
    LinkPaperControls(this, m_paper, m_orientation, m_paperWidth, m_paperHeight, m_loading);
    // A new column count recomputes the column width, as columnsChanged shows.
    connect(m_columns, &QSpinBox::valueChanged, this, &TPropertyPanel::columnsChanged);
    return tab;
}

void TPropertyPanel::columnsChanged()
{
    // Skipped while Show loads, so the ColumnWidth stored in the page is shown as it is; with one
    // column the width is left alone.
    if (m_loading || m_columns->value() < 2)
        return;
    // The content width is the paper width minus the left and right margins: 210 − 10 − 10 = 190,
    // and 2 columns then get 95 each.
    const double content = m_paperWidth->value() - m_margin[0]->value() - m_margin[1]->value();
    m_columnWidth->setValue(content / m_columns->value());
}

void TPropertyPanel::Show(const TReportNode *object, const TReportNode *page)
{
    // Set while loading so handlers such as columnsChanged ignore the changes the reads make.
    m_loading = true;
    showObject(object);
    showPage(page);
    m_loading = false;
    // The record is taken after both tabs are loaded, so it holds what the user actually sees,
    // clamps and fallbacks included.
    for (Field &f : m_fields)
        f.shown = f.value();
}

void TPropertyPanel::showObject(const TReportNode *n)
{
    const QString tag = n ? n->Tag() : QString();
    const bool band = n && TReportLayout::IsBandTag(tag);
    const bool view = n && !band;
    // Shows the name with the tag minus its first four characters, so a Memo1 of tag TfrxMemoView
    // reads "Memo1 (MemoView)".
    m_name->setText(n ? n->Name() + QStringLiteral(" (") + tag.mid(4) + QLatin1Char(')') : QString());
    // Only object fields are read here; page fields have no read function.
    for (const Field &f : m_fields)
        if (!f.page)
            f.read(n);

    // what each kind of object has
    const bool memo = view && isMemo(tag);
    const bool barcode = view && isBarcode(tag);
    const bool line = view && tag == QLatin1String("TfrxLineView");
    // These tags are bands, so no view check is needed.
    const bool data = tag == QLatin1String("TfrxMasterData") || tag == QLatin1String("TfrxDetailData");
    for (QWidget *w : std::initializer_list<QWidget *>{m_dataSet, m_rowCount, m_bandColumns})
        w->setEnabled(data);
    m_condition->setEnabled(tag == QLatin1String("TfrxGroupHeader"));
    m_text->setEnabled(memo || barcode);
    for (QWidget *w : std::initializer_list<QWidget *>{m_fontName, m_fontSize, m_fontColor, m_halign, m_valign, m_wordWrap, m_formatKind,
                                                      m_formatStr, m_stretch, m_style[0], m_style[1], m_style[2]})
        w->setEnabled(memo);
    m_shape->setEnabled(view && tag == QLatin1String("TfrxShapeView"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_barType, m_showText})
        w->setEnabled(barcode);
    m_checksum->setEnabled(barcode && tag != QLatin1String("TfrxBarcode2DView"));
    // Lines have no fill; a shape may have one.
    m_fill->setEnabled(view && !line);
    // a shape's outline and a line are drawn with the frame's pen, but have no sides
    for (QCheckBox *c : m_frame)
        c->setEnabled(view && !line && tag != QLatin1String("TfrxShapeView"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_frameWidth, m_frameColor, m_frameStyle})
        w->setEnabled(view);
    // A view brings the object tab forward; a band or no node leaves the current tab as it is.
    if (view)
        setCurrentIndex(0);
}

void TPropertyPanel::showPage(const TReportNode *p)
{
    // Without a page the tab is disabled, though its editors still get the defaults below.
    m_pageTab->setEnabled(p);
    // Defaults are 210 by 297 millimetres and margins of 10.
    const double w = p ? p->Number(QStringLiteral("PaperWidth"), 210) : 210;
    const double h = p ? p->Number(QStringLiteral("PaperHeight"), 297) : 297;
    m_paperWidth->setValue(w);
    m_paperHeight->setValue(h);
    // The last entry of PaperKinds whose code matches PaperSize wins; with none, PaperKindOfSize
    // picks one from the width and height.
    int paper = -1;
    if (p && p->Has(QStringLiteral("PaperSize")))
        for (int i = 0; i < int(PaperKinds().size()); ++i)
            if (PaperKinds()[size_t(i)].code == p->Integer(QStringLiteral("PaperSize")))
                paper = i;
    m_paper->setCurrentIndex(paper >= 0 ? paper : PaperKindOfSize(w, h));
    const QString orientation = p ? p->Attr(QStringLiteral("Orientation")) : QString();
    // Without Orientation the sizes decide: 297 wide and 210 high shows landscape.
    m_orientation->setCurrentIndex(orientation.isEmpty() ? (w > h ? 1 : 0) : (orientation == QLatin1String("poLandscape") ? 1 : 0));
    const char *margins[4] = {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"};
    for (int i = 0; i < 4; ++i)
        m_margin[i]->setValue(p ? p->Number(QLatin1String(margins[i]), 10) : 10);
    m_columns->setValue(p ? qMax(1, p->Integer(QStringLiteral("Columns"), 1)) : 1);
    // A page without ColumnWidth shows 0; columnsChanged does not fill it in, since m_loading is
    // set.
    m_columnWidth->setValue(p ? p->Number(QStringLiteral("ColumnWidth"), 0) : 0);
}

// Writes, in binding order, only the fields whose value differs from what Show recorded; a value
// changed and changed back is not written. A null target drops its fields, so page edits are lost
// when page is null.
void TPropertyPanel::Apply(TReportNode *object, TReportNode *page) const
{
    for (const Field &f : m_fields) {
        TReportNode *target = f.page ? page : object;
        if (target && f.value() != f.shown)
            f.write(*target);
    }
}
