/*
 * Builds the page-setup dialog and keeps its paper, orientation and size controls consistent with
 * each other. The constructor fills the controls from a TPageSetup. LinkPaperControls then
 * connects them through a shared loading flag, so an update made by one handler does not echo back
 * through the others. Setup reads the controls back into a TPageSetup, and CanClose refuses
 * margins that leave no printable area.
 */
#include "pagesetupfrm.h"

#include "data/messagebox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace {

QDoubleSpinBox *mmBox(QWidget *parent, const char *name, double max, double value)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    box->setRange(0, max);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setValue(value);
    return box;
}

} // namespace

void LinkPaperControls(QObject *context, QComboBox *paper, QComboBox *orientation, QDoubleSpinBox *width,
                       QDoubleSpinBox *height, bool &loading)
{
    // The combo rows follow the order of PaperKinds, so the current row is an index into it.
    // Choosing the custom kind leaves the size as it is.
    QObject::connect(paper, &QComboBox::currentIndexChanged, context, [=, &loading] {
        const TPaperKind &p = PaperKinds()[size_t(paper->currentIndex())];
        if (loading || p.code == CustomPaperCode)
            return;
        const bool landscape = orientation->currentIndex() == 1;
        // Setting loading stops the size handler below from running between the two setValue
        // calls: switching from A4 to A3 in portrait would otherwise see 297 x 297, find no paper
        // and move the combo to the custom kind.
        loading = true;
        width->setValue(landscape ? p.height : p.width);
        height->setValue(landscape ? p.width : p.height);
        loading = false;
    });
    QObject::connect(orientation, &QComboBox::currentIndexChanged, context, [=, &loading] {
        if (loading)
            return;
        const bool landscape = orientation->currentIndex() == 1;
        const double w = width->value(), h = height->value();
        // A size is swapped only when its shape contradicts the new orientation, so a square size,
        // or one already lying the new way, is left alone.
        if ((landscape && w < h) || (!landscape && w > h)) {
            loading = true;
            width->setValue(h);
            height->setValue(w);
            loading = false;
        }
    });
    auto sized = [=, &loading] {
        if (loading)
            return;
        // Setting loading keeps the paper handler from overwriting the typed size with the table's
        // exact size for that kind.
        loading = true;
        paper->setCurrentIndex(PaperKindOfSize(width->value(), height->value()));
        loading = false;
    };
    QObject::connect(width, &QDoubleSpinBox::valueChanged, context, sized);
    QObject::connect(height, &QDoubleSpinBox::valueChanged, context, sized);
}

TPageSetupFrm::TPageSetupFrm(const TPageSetup &setup, QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("PageSetupFrm"));
    setWindowTitle(QStringLiteral("页面设置"));
    m_loading = true;
    auto *form = new QFormLayout(Body());
    m_paper = new QComboBox(Body());
    m_paper->setObjectName(QStringLiteral("PaperCombo"));
    // Unless the code is custom, the starting row comes from the size, so a PaperSize code the
    // table does not list still shows the paper whose size matches.
    int chosen = PaperKindOfSize(setup.paperMm.width(), setup.paperMm.height());
    for (int i = 0; i < int(PaperKinds().size()); ++i) {
        m_paper->addItem(QString::fromUtf8(PaperKinds()[size_t(i)].name));
        // a custom size of a template stays custom even when it matches a paper
        if (PaperKinds()[size_t(i)].code == setup.paperCode && setup.paperCode == CustomPaperCode)
            chosen = i;
    }
    m_paper->setCurrentIndex(chosen);
    AddLabeledRow(form, QStringLiteral("纸张(&Z):"), m_paper);
    m_orientation = new QComboBox(Body());
    m_orientation->setObjectName(QStringLiteral("OrientationCombo"));
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    // Row 1 is the second item, which Setup and the linked controls read as landscape.
    m_orientation->setCurrentIndex(setup.landscape ? 1 : 0);
    AddLabeledRow(form, QStringLiteral("方向(&O):"), m_orientation);
    m_width = mmBox(Body(), "PaperWidthEdit", 2000, setup.paperMm.width());
    AddLabeledRow(form, QStringLiteral("纸宽(&W):"), m_width);
    m_height = mmBox(Body(), "PaperHeightEdit", 2000, setup.paperMm.height());
    AddLabeledRow(form, QStringLiteral("纸高(&H):"), m_height);
    const QMarginsF &m = setup.marginsMm;
    const double margins[4] = {m.left(), m.top(), m.right(), m.bottom()};
    const char *names[4][2] = {{"LeftMarginEdit", "左边距(&L):"}, {"TopMarginEdit", "上边距(&T):"},
                               {"RightMarginEdit", "右边距(&R):"}, {"BottomMarginEdit", "下边距(&B):"}};
    for (int i = 0; i < 4; ++i) {
        m_margin[i] = mmBox(Body(), names[i][0], 500, margins[i]);
        AddLabeledRow(form, QString::fromUtf8(names[i][1]), m_margin[i]);
    }
    m_loading = false;
    // The links are made only after every control holds its starting value, so filling the
    // controls fires no handler.
    LinkPaperControls(this, m_paper, m_orientation, m_width, m_height, m_loading);
}

TPageSetup TPageSetupFrm::Setup() const
{
    TPageSetup s;
    // The code comes from the combo row rather than the size; a typed size that matches no paper
    // has already moved the combo to the custom kind.
    s.paperCode = PaperKinds()[size_t(m_paper->currentIndex())].code;
    s.paperMm = QSizeF(m_width->value(), m_height->value());
    s.landscape = m_orientation->currentIndex() == 1;
    s.marginsMm = QMarginsF(m_margin[0]->value(), m_margin[1]->value(), m_margin[2]->value(), m_margin[3]->value());
    return s;
}

bool TPageSetupFrm::CanClose()
{
    const TPageSetup s = Setup();
    // At least 10 mm must stay free in each direction: an A4 width of 210 with left and right
    // margins of 100 each is accepted, while 101 each is refused.
    if (s.paperMm.width() - s.marginsMm.left() - s.marginsMm.right() >= 10 &&
        s.paperMm.height() - s.marginsMm.top() - s.marginsMm.bottom() >= 10)
        return true;
    InfoBox(QStringLiteral("页边距太大, 纸上没有可以打印的地方."));
    m_margin[0]->setFocus();
    return false;
}
