#pragma once
#include "widgets/forms.h"

#include <QStringList>

class QCheckBox;
class QLabel;

// The daily tip window: one tip picked at random, "前一贴" and "后一贴" pick another one, and
// the check box keeps whether the window opens at start (key value 1).
class TTipsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TTipsFrm(QWidget *parent = nullptr);

    void SetTips(const QStringList &tips) { m_tips = tips; }
    // Shows a tip chosen at random among all tips.
    void ShowRandomTip();
    // The text shown: two line breaks, then the tip.
    QString TipText() const;

private:
    QStringList m_tips;
    QLabel *m_tip;
    QCheckBox *m_showAtStart;
};
