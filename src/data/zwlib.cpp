/*
 * Sends every message helper through one installed MessageBoxes pointer; without one, texts go to
 * standard error and fixed answers are returned. Also holds small text helpers, GBK conversion and
 * a byte scrambler for stored settings.
 */
#include "zwlib.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {
// This pointer is not owned; the installer keeps the object alive while it is installed.
MessageBoxes *g_boxes = nullptr;

MessageBoxes::Answer showBox(MessageBoxes::Kind kind, MessageBoxes::Buttons buttons, const QString &text)
{
    if (g_boxes)
        return g_boxes->Show(kind, buttons, text);
    // Fallback answers: OK for Ok, No for YesNo, Cancel for OkCancel and YesNoCancel. So
    // ConfirmOkCancel returns false and AskYesNoCancel returns Cancel.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    switch (buttons) {
    case MessageBoxes::Buttons::Ok: return MessageBoxes::Answer::Ok;
    case MessageBoxes::Buttons::YesNo: return MessageBoxes::Answer::No;
    default: return MessageBoxes::Answer::Cancel;
    }
}
} // namespace

void InstallMessageBoxes(MessageBoxes *boxes) { g_boxes = boxes; }
MessageBoxes *InstalledMessageBoxes() { return g_boxes; }

void Inform(const QString &text) { showBox(MessageBoxes::Kind::Information, MessageBoxes::Buttons::Ok, text); }

void Warn(const QString &text) { showBox(MessageBoxes::Kind::Warning, MessageBoxes::Buttons::Ok, text); }

void ShowError(const QString &text) { showBox(MessageBoxes::Kind::Error, MessageBoxes::Buttons::Ok, text); }

bool ConfirmOkCancel(const QString &text, MessageBoxes::Kind kind)
{
    return showBox(kind, MessageBoxes::Buttons::OkCancel, text) == MessageBoxes::Answer::Ok;
}

MessageBoxes::Answer AskYesNoCancel(const QString &text)
{
    return showBox(MessageBoxes::Kind::Confirmation, MessageBoxes::Buttons::YesNoCancel, text);
}

MessageBoxes::Answer AskYesNo(const QString &text, MessageBoxes::Kind kind)
{
    return showBox(kind, MessageBoxes::Buttons::YesNo, text);
}

void ShowMessage(const QString &text) { Inform(text); }

void ShowHint(const QString &text) { showBox(MessageBoxes::Kind::Hint, MessageBoxes::Buttons::Ok, text); }

void InfoBox(const QString &text) { Inform(QStringLiteral("\r\n") + text + QLatin1Char('\t')); }

bool ConfirmDelete(const QString &what)
{
    // An empty `what` asks about "当前记录", the current record.
    return ConfirmOkCancel(QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(what.isEmpty() ? QStringLiteral("当前记录") : what),
                           MessageBoxes::Kind::Warning);
}

bool Confirm(const QString &text) { return ConfirmOkCancel(QLatin1Char('\r') + text); }

// A count of zero or less gives an empty string, e.g. RepeatChar('-', 0) is "".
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
    // Without a GBK codec the local 8-bit encoding is used instead.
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

// The length counts GBK bytes, so "设备" counts 4 and "ab" counts 2.
int AnsiLength(const QString &text) { return int(ToAnsi(text).size()); }

QByteArray Scramble(const QByteArray &bytes)
{
    static const char key[] = "quorbitaxe";
    QByteArray out = bytes;
    // Each byte is XORed with a mask from 0 to 9 picked by its position, so the length is kept.
    // Applying Scramble twice restores the input, and a mask of 0 leaves its byte unchanged.
    for (qsizetype i = 1; i <= out.size(); ++i) {
        // Position I uses key letter (I mod 10) + 1; the mask is the letter's code mod 10.
        const int mask = static_cast<unsigned char>(key[i % 10]) % 10;
        out[i - 1] = char(static_cast<unsigned char>(out[i - 1]) ^ mask);
    }
    return out;
}
