/*
 * Builds the daily tip dialog's body (a heading, a framed tip label, a check box and two buttons)
 * and shows tips drawn at random from the list SetTips supplies. Both buttons run the same random
 * pick, so neither of them steps through the list in order. The check box starts from the
 * DailyTipPrompt key value and writes each click straight back to it.
 */
#include "tipsfrm.h"

#include "widgets/commandroute.h"
#include "admin/keyvalue.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

TTipsFrm::TTipsFrm(QWidget *parent) : TAInfoDlgFrm(parent), m_tip(new QLabel(Body())), m_showAtStart(new QCheckBox(Body()))
{
    setObjectName(QStringLiteral("TipsFrm"));
    setWindowTitle(QStringLiteral("每日一贴"));

    auto *heading = new QLabel(QStringLiteral("您知道吗？"), Body());
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);

    m_tip->setObjectName(QStringLiteral("lblTip"));
    m_tip->setWordWrap(true);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setMinimumSize(380, 110);
    m_tip->setFrameShape(QFrame::StyledPanel);
    m_tip->setAutoFillBackground(true);
    m_tip->setBackgroundRole(QPalette::Base);
    m_tip->setMargin(8);

    auto *prior = new QPushButton(QStringLiteral("前一贴"), Body());
    prior->setObjectName(QStringLiteral("btnPrior"));
    auto *next = new QPushButton(QStringLiteral("后一贴"), Body());
    next->setObjectName(QStringLiteral("btnNext"));
    m_showAtStart->setObjectName(QStringLiteral("cbShowAtStart"));
    m_showAtStart->setText(QStringLiteral("启动时显示每日一贴"));
    // Read once while the window is built, so a change to the key made elsewhere later is not
    // reflected in this box.
    m_showAtStart->setChecked(KeyValue().GetBool(KeyValueKey::DailyTipPrompt));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStart);
    buttons->addStretch(1);
    buttons->addWidget(prior);
    buttons->addWidget(next);
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(m_tip, 1);
    layout->addLayout(buttons);

    // Both buttons call ShowRandomTip, so "前一贴" does not go back, and either button can show the
    // tip already on screen again.
    TCommandRoute::Connect(prior, &QPushButton::clicked, this, &TTipsFrm::ShowRandomTip);
    TCommandRoute::Connect(next, &QPushButton::clicked, this, &TTipsFrm::ShowRandomTip);
    // every click is stored at once
    TCommandRoute::Connect(m_showAtStart, &QCheckBox::clicked, this, [](bool checked) { KeyValue().SetValue(KeyValueKey::DailyTipPrompt, checked); });
}

void TTipsFrm::ShowRandomTip()
{
    // Until SetTips gives a non-empty list, the label keeps its current text, which is empty right
    // after construction.
    if (m_tips.isEmpty())
        return;
    // bounded(n) yields 0 to n-1, so with 5 tips the index is 0 to 4; the cast fits the list size
    // to the int overload.
    const QString &tip = m_tips.at(QRandomGenerator::global()->bounded(int(m_tips.size())));
    // The label is top-aligned, so the two leading line breaks push the tip down from the top
    // edge; TipText returns them too.
    m_tip->setText(QStringLiteral("\r\n\r\n") + tip);
}

QString TTipsFrm::TipText() const { return m_tip->text(); }
