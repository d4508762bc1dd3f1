#pragma once
#include "pagesetup.h"
#include "widgets/forms.h"

class QComboBox;
class QDoubleSpinBox;

// Keeps a page's paper controls in step: choosing a paper sets its size the way the page lies,
// turning the page swaps width and height, and a size of no known paper is "自定义". Nothing
// happens while loading is set (the owner filling the controls); it is set while one control
// updates the others. The connections live as long as context.
void LinkPaperControls(QObject *context, QComboBox *paper, QComboBox *orientation, QDoubleSpinBox *width,
                       QDoubleSpinBox *height, bool &loading);

// "页面设置" of the preview: paper, orientation and margins for this printing. Choosing a paper
// sets its size the way the page lies, turning the page swaps width and height, and a size of
// no known paper is "自定义".
class TPageSetupFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPageSetupFrm(const TPageSetup &setup, QWidget *parent = nullptr);

    TPageSetup Setup() const;

protected:
    // The margins must leave room to print on.
    bool CanClose() override;

private:
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    QDoubleSpinBox *m_margin[4]; // left, top, right, bottom
    bool m_loading = false;
};
