/*
 * A tool button that holds a colour, shows it as a swatch and its hex name, and changes it through
 * a colour dialog. With allowNone, a drop-down menu can also set it to none (an invalid QColor).
 * DelphiText writes a colour as the templates' number.
 */
#include "colorbutton.h"
#include "widgets/commandroute.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

TColorButton::TColorButton(bool allowNone, QWidget *parent) : QToolButton(parent), m_allowNone(allowNone)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // room for the colour's name beside the swatch and the menu arrow
    setMinimumWidth(110);
    TCommandRoute::Connect(this, &QToolButton::clicked, this, &TColorButton::Choose);
    if (allowNone) {
        auto *menu = new QMenu(this);
        QAction *none = menu->addAction(QStringLiteral("无"));
        none->setObjectName(QStringLiteral("NoColorAction"));
        TCommandRoute::Connect(none, &QAction::triggered, this, [this] { SetColor(QColor()); });
        TCommandRoute::Connect(menu->addAction(QStringLiteral("其他颜色...")), &QAction::triggered, this, &TColorButton::Choose);
        setMenu(menu);
        setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Starts at none when allowed, otherwise black.
    SetColor(allowNone ? QColor() : QColor(Qt::black));
}

void TColorButton::SetColor(const QColor &color)
{
    // QColor(color.rgb()) makes the colour opaque RGB. An invalid colour becomes black when none
    // is not allowed.
    m_color = color.isValid() ? QColor(color.rgb()) : (m_allowNone ? QColor() : QColor(Qt::black));
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::gray);
    p.setBrush(m_color.isValid() ? QBrush(m_color) : Qt::NoBrush);
    p.drawRect(0, 0, 15, 15);
    // The diagonal across the empty swatch marks none.
    if (!m_color.isValid())
        p.drawLine(0, 15, 15, 0);
    p.end();
    setIcon(swatch);
    setText(m_color.isValid() ? m_color.name().toUpper() : QStringLiteral("无"));
}

void TColorButton::Choose()
{
    // Opens on white when the current colour is none. Using the Qt dialog instead of the native
    // one gives it a findable object name.
    QColorDialog dialog(m_color.isValid() ? m_color : QColor(Qt::white), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setWindowTitle(QStringLiteral("选择颜色"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted)
        SetColor(dialog.selectedColor());
}

// Red is the low byte and blue the high one: pure red gives "255", pure blue "16711680". None
// gives the fixed number the templates take for clNone.
QString TColorButton::DelphiText(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("536870911");
    return QString::number(color.red() | (color.green() << 8) | (color.blue() << 16));
}
