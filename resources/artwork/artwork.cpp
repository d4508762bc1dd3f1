// Draws the program's pictures: navigation pictures, logos, title band, application icon and
// the splash picture. Run by make.sh; the results are kept in resources/.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

// One palette is shared by all the pictures, so the navigation icons, logos, title band, icon and
// splash match.
const QColor Navy(0x1B, 0x2E, 0x4A);
const QColor Steel(0x3A, 0x6E, 0xA5);
const QColor Sky(0x7F, 0xB3, 0xE6);
const QColor Amber(0xF2, 0xA9, 0x00);
const QColor Leaf(0x2E, 0x9E, 0x5B);
const QColor Paper(0xFB, 0xFB, 0xF5);

// A premultiplied image cleared to transparent, so anything left undrawn stays see-through until
// redKeyed or the caller decides otherwise.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Sizes are in pixels, not points, so text fills the same share of each fixed-size image on any
// screen.
QFont font(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A gear with teeth, centred on c.
QPainterPath gear(QPointF c, double outer, double inner, int teeth, double hole)
{
    QPainterPath path;
    // Each tooth takes four points: the first two on the outer radius and the next two on the
    // inner. With 9 teeth that is 36 steps, and i runs to 36 inclusive, so the last point lands
    // back on the first angle.
    const int steps = teeth * 4;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const double r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    QPainterPath h;
    h.addEllipse(c, hole, hole);
    // The centre hole is cut out of the toothed outline, so the hole shows whatever lies beneath.
    return path.subtracted(h);
}

// The image list format of the navigation list: pure red where the picture is transparent.
// Edge pixels are either covered (blended over white) or red, so no reddish fringe remains.
QImage redKeyed(const QImage &drawn)
{
    // The output has no alpha, so transparency is carried only by the red key colour.
    QImage out(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // The pixel is read in non-premultiplied form, so the colour channels are the true
            // colour and alpha is separate.
            const QColor c = QColor::fromRgba(drawn.convertToFormat(QImage::Format_ARGB32).pixel(x, y));
            // Pixels below alpha 110 become key red. Faint antialiased edges therefore vanish
            // instead of showing as a pink fringe.
            if (c.alpha() < 110) {
                out.setPixel(x, y, qRgb(255, 0, 0));
                continue;
            }
            const double a = c.alphaF();
            // A covered pixel is blended over white: a channel of 40 at alpha 0.5 gives 40 * 0.5 +
            // 255 * 0.5 = 147.
            QColor mixed(int(c.red() * a + 255 * (1 - a)), int(c.green() * a + 255 * (1 - a)), int(c.blue() * a + 255 * (1 - a)));
            // keep pure red out of the picture itself
            if (mixed == QColor(255, 0, 0))
                mixed = QColor(254, 0, 0);
            out.setPixel(x, y, mixed.rgb());
        }
    return out;
}

QImage navLedger()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Navy, 1.5));
    p.setBrush(Paper);
    // The rounded page is drawn first; its top 6 pixels are then painted over as a coloured header
    // band.
    p.drawRoundedRect(QRectF(5.5, 3.5, 22, 26), 2, 2);
    p.setBrush(Steel);
    p.drawRect(QRectF(5.5, 3.5, 22, 6));
    p.setPen(QPen(Sky, 1.2));
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(9, 14 + row * 4), QPointF(24, 14 + row * 4));
    p.setPen(QPen(Steel, 1.2));
    p.drawLine(QPointF(14, 11), QPointF(14, 27));
    return redKeyed(img);
}

QImage navEquipment()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Navy, 1.2));
    p.setBrush(Steel);
    // The small gear sits lower right and overlaps the large one, so it is drawn second to stay on
    // top.
    p.drawPath(gear(QPointF(13, 14), 10.5, 8, 9, 3.5));
    p.setBrush(Amber);
    p.drawPath(gear(QPointF(23.5, 23.5), 7, 5.2, 7, 2.2));
    return redKeyed(img);
}

QImage navRepair()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The wrench is built upright around the origin and then turned 45 degrees about the icon's
    // centre.
    p.translate(16, 16);
    p.rotate(45);
    QPainterPath wrench;
    wrench.addRoundedRect(QRectF(-2.6, -6, 5.2, 19), 2, 2);
    QPainterPath head;
    head.addEllipse(QPointF(0, -8.5), 7, 7);
    QPainterPath jaw;
    jaw.addRect(QRectF(-2.6, -17, 5.2, 8));
    // The head circle is joined to the handle, and the jaw rectangle is cut from the top of the
    // head to open it.
    wrench = wrench.united(head).subtracted(jaw);
    p.setPen(QPen(Navy, 1.2));
    p.setBrush(QColor(0x9A, 0xA7, 0xB5));
    p.drawPath(wrench);
    // The transform is reset so the plus badge is drawn upright in icon coordinates.
    p.resetTransform();
    p.setBrush(Leaf);
    p.setPen(QPen(Navy, 1));
    p.drawEllipse(QPointF(24, 24), 5.5, 5.5);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(21.5, 24), QPointF(26.5, 24));
    p.drawLine(QPointF(24, 21.5), QPointF(24, 26.5));
    return redKeyed(img);
}

QImage navMove()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Navy, 1.2));
    p.setBrush(Sky);
    // Two boxes stand at opposite corners. The arrows between them are drawn as a curved stroke
    // plus a filled triangle head, one pair each way.
    p.drawRect(QRectF(2.5, 4.5, 10, 10));
    p.setBrush(Amber);
    p.drawRect(QRectF(19.5, 17.5, 10, 10));
    p.setPen(QPen(Steel, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(14, 9);
    arc.cubicTo(22, 9, 24, 10, 24, 15);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(Steel);
    p.drawPolygon(QPolygonF({QPointF(20, 13), QPointF(28, 13), QPointF(24, 17.5)}));
    p.setPen(QPen(Steel, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    back.moveTo(18, 23);
    back.cubicTo(10, 23, 8, 22, 8, 18);
    p.drawPath(back);
    p.setPen(Qt::NoPen);
    p.setBrush(Steel);
    p.drawPolygon(QPolygonF({QPointF(4, 19), QPointF(12, 19), QPointF(8, 14.5)}));
    return redKeyed(img);
}

// Wordmark above the navigation list.
QImage logoWordmark()
{
    // The wordmark is opaque: the gradient covers every pixel, so no key colour or transparency is
    // needed.
    QImage img(160, 52, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 52);
    bg.setColorAt(0, Navy);
    bg.setColorAt(1, Steel);
    p.fillRect(img.rect(), bg);
    p.setPen(QPen(Navy.darker(130), 1));
    p.setBrush(Amber);
    p.drawPath(gear(QPointF(24, 26), 15, 11.5, 10, 5));
    p.setPen(Qt::white);
    p.setFont(font(22, true));
    // The name and the subtitle split the 52-pixel height into an upper band of 28 and a lower
    // band of 20.
    p.drawText(QRect(46, 2, 112, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlo"));
    p.setPen(Sky.lighter(130));
    p.setFont(font(13));
    p.drawText(QRect(46, 28, 112, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("设备管理系统"));
    return img;
}

// Picture below the wordmark: a small plant scene with gears and a ledger.
QImage logoScene()
{
    QImage img(160, 84, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 84);
    bg.setColorAt(0, QColor(0xE8, 0xF1, 0xFA));
    bg.setColorAt(1, QColor(0xC9, 0xDC, 0xEF));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xA9, 0xC4, 0xE0));
    // Flat buildings in one colour, with windows on the middle block drawn a shade darker, sit
    // behind the two gears.
    p.drawRect(QRectF(12, 34, 26, 40));
    p.drawRect(QRectF(42, 22, 20, 52));
    p.drawPolygon(QPolygonF({QPointF(66, 74), QPointF(66, 44), QPointF(82, 34), QPointF(82, 44), QPointF(98, 34),
                             QPointF(98, 74)}));
    p.setBrush(QColor(0x8C, 0xAE, 0xD2));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(46, 28 + i * 14, 12, 8));
    p.setPen(QPen(Navy, 1.2));
    p.setBrush(Steel);
    p.drawPath(gear(QPointF(124, 40), 22, 17, 12, 7));
    p.setBrush(Amber);
    p.drawPath(gear(QPointF(146, 66), 12, 9, 8, 4));
    p.setPen(QPen(Steel, 2));
    p.drawLine(QPointF(0, 75), QPointF(160, 75));
    return img;
}

// The white title band: product name on the left, gears on the right.
QImage titleLeft()
{
    // The left title image keeps a transparent background, so it sits on whatever colour the band
    // behind it has.
    QImage img = canvas(300, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Navy, 1));
    p.setBrush(Amber);
    p.drawPath(gear(QPointF(20, 20), 14, 10.5, 10, 4.5));
    p.setPen(Navy);
    p.setFont(font(20, true));
    p.drawText(QRect(42, 0, 258, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlo设备管理系统"));
    return img;
}

QImage titleRight()
{
    QImage img = canvas(120, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The right title image fades from fully transparent on the left to Sky on the right, blending
    // into the band.
    QLinearGradient fade(0, 0, 120, 0);
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(1, Sky);
    p.fillRect(img.rect(), fade);
    p.setPen(QPen(Navy, 1));
    p.setBrush(Steel);
    p.drawPath(gear(QPointF(84, 20), 14, 10.5, 10, 4.5));
    p.setBrush(Amber);
    p.drawPath(gear(QPointF(106, 28), 8.5, 6.3, 7, 2.5));
    return img;
}

QImage appIcon()
{
    QImage img = canvas(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 64);
    bg.setColorAt(0, Steel);
    bg.setColorAt(1, Navy);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    // The rounded square is inset 2 pixels with no pen, so the gradient background is not clipped
    // at the image edge.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setPen(QPen(Navy, 1.5));
    p.setBrush(Amber);
    p.drawPath(gear(QPointF(32, 32), 23, 17.5, 12, 10));
    p.setPen(Qt::white);
    p.setFont(font(16, true));
    // The letter is centred in a 20 by 20 box around (32, 32), the gear's centre, so it fills the
    // gear's hole.
    p.drawText(QRect(22, 22, 20, 20), Qt::AlignCenter, QStringLiteral("T"));
    return img;
}

QImage splash()
{
    QImage img(480, 270, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 480, 270);
    bg.setColorAt(0, Navy);
    bg.setColorAt(1, Steel);
    p.fillRect(img.rect(), bg);
    // A soft white glow, 50 of 255 alpha at its centre and fading to none, is laid over the
    // gradient behind the large gear.
    QRadialGradient glow(QPointF(380, 90), 200);
    glow.setColorAt(0, QColor(255, 255, 255, 50));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    p.setPen(QPen(Navy.darker(140), 1.5));
    p.setBrush(QColor(0x5A, 0x8E, 0xC5));
    p.drawPath(gear(QPointF(372, 120), 70, 55, 16, 22));
    p.setBrush(Amber);
    p.drawPath(gear(QPointF(440, 210), 40, 31, 11, 12));
    p.setPen(Qt::white);
    p.setFont(font(38, true));
    p.drawText(QRect(32, 70, 360, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlo"));
    p.setFont(font(30, true));
    p.drawText(QRect(32, 124, 360, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("设备管理系统"));
    p.setPen(Sky.lighter(130));
    p.setFont(font(15));
    p.drawText(QRect(34, 172, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("通用版 2.2  ·  设备台账 · 调拨 · 维修"));
    p.setPen(QPen(Amber, 3));
    p.drawLine(QPointF(34, 206), QPointF(200, 206));
    return img;
}

// Each image is saved on its own. Failures go to stderr and successes print the path, so the
// caller sees every result.
bool save(const QImage &image, const QString &dir, const QString &name, const char *format = "PNG", int quality = -1)
{
    const QString path = QDir(dir).filePath(name);
    if (!image.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

// main creates a QGuiApplication before any drawing, since QPainter text and fonts need one.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The output directory is the first argument, or the current directory when none is given.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Only images/ is created here; splash.jpg goes straight into the output directory.
    QDir().mkpath(QDir(out).filePath(QStringLiteral("images")));
    bool ok = true;
    // ok is combined with &=, so every picture is still attempted after a failure, and the exit
    // status is 1 if any failed.
    ok &= save(navLedger(), out, QStringLiteral("images/nav0.png"));
    ok &= save(navEquipment(), out, QStringLiteral("images/nav1.png"));
    ok &= save(navRepair(), out, QStringLiteral("images/nav2.png"));
    ok &= save(navMove(), out, QStringLiteral("images/nav3.png"));
    ok &= save(logoWordmark(), out, QStringLiteral("images/logo1.png"));
    ok &= save(logoScene(), out, QStringLiteral("images/logo2.png"));
    ok &= save(titleLeft(), out, QStringLiteral("images/title1.png"));
    ok &= save(titleRight(), out, QStringLiteral("images/title2.png"));
    ok &= save(appIcon(), out, QStringLiteral("images/tavlo.png"));
    // The splash is saved as JPEG at quality 90; all the other images are PNG with the default
    // quality.
    ok &= save(splash(), out, QStringLiteral("splash.jpg"), "JPG", 90);
    return ok ? 0 : 1;
}
