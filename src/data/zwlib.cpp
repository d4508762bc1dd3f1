#include "zwlib.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {
MessageBoxes *g_boxes = nullptr;

void fallbackShow(const QString &text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
} // namespace

void InstallMessageBoxes(MessageBoxes *boxes) { g_boxes = boxes; }
MessageBoxes *InstalledMessageBoxes() { return g_boxes; }

void ShowMessage(const QString &text)
{
    if (g_boxes)
        g_boxes->show(MessageBoxes::Kind::Information, text);
    else
        fallbackShow(text);
}

void InfoBox(const QString &text) { ShowMessage(QStringLiteral("\r\n") + text + QLatin1Char('\t')); }

bool ConfirmDelete(const QString &what)
{
    const QString shown = QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(what.isEmpty() ? QStringLiteral("当前记录") : what);
    if (!g_boxes) {
        fallbackShow(shown);
        return false;
    }
    return g_boxes->ask(MessageBoxes::Kind::Warning, shown);
}

bool Confirm(const QString &text)
{
    const QString shown = QLatin1Char('\r') + text;
    if (!g_boxes) {
        fallbackShow(shown);
        return false;
    }
    return g_boxes->ask(MessageBoxes::Kind::Confirmation, shown);
}

QString RepeatChar(QChar ch, int count) { return count <= 0 ? QString() : QString(count, ch); }

QString TempPath()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavlo-XXXXXX"));
        if (!dir->isValid())
            return QDir::tempPath() + QLatin1Char('/');
    }
    return dir->path() + QLatin1Char('/');
}

QByteArray ToAnsi(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

QString FromAnsi(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

int AnsiLength(const QString &text) { return int(ToAnsi(text).size()); }

QByteArray Scramble(const QByteArray &bytes)
{
    static const char key[] = "quorbitaxe";
    QByteArray out = bytes;
    for (qsizetype i = 1; i <= out.size(); ++i) {
        // Position I uses key letter (I mod 10) + 1; the mask is the letter's code mod 10.
        const int mask = static_cast<unsigned char>(key[i % 10]) % 10;
        out[i - 1] = char(static_cast<unsigned char>(out[i - 1]) ^ mask);
    }
    return out;
}
