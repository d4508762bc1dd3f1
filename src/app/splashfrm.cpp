/*
 * Builds the borderless start-up window: a picture label above a hint label, on a dark palette.
 * The window is sized to its contents and centred on the primary screen's available area. ShowHint
 * and Hint read and change the hint label.
 */
#include "splashfrm.h"

#include "data/apphome.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TSplashFrm::TSplashFrm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_image(new QLabel(this)), m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("SplashFrm"));
    m_image->setObjectName(QStringLiteral("Image1"));
    m_hint->setObjectName(QStringLiteral("lblHint"));
    const QPixmap picture(AppHome::File(QStringLiteral("splash.jpg")));
    if (!picture.isNull())
        m_image->setPixmap(picture);
    m_hint->setText(QStringLiteral("正在创建数据连接..."));
    // silver text on the dark band below the picture
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1B, 0x2E, 0x4A));
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(4);
    layout->addWidget(m_image);
    layout->addWidget(m_hint);
    m_hint->setContentsMargins(8, 0, 8, 0);
    // Without a picture the window would shrink to the width of the hint text. 320 pixels keeps it
    // a visible band.
    if (picture.isNull())
        setMinimumWidth(320);
    adjustSize();
    // Centring comes after adjustSize so that rect() holds the final size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashFrm::ShowHint(const QString &text)
{
    m_hint->setText(text.isEmpty() ? m_hint->text() + QLatin1Char('.') : text);
    m_hint->repaint();
}

QString TSplashFrm::Hint() const { return m_hint->text(); }
