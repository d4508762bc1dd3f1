/*
 * Sends every standard box through one installed MessageBoxes object held in a file-wide pointer.
 * With none installed, each text goes to standard error and each question gets the answer a closed
 * box would give. The convenience calls only choose a kind and buttons, and some wrap the text in
 * carriage returns or tabs before passing it on.
 */
#include "messagebox.h"

#include <cstdio>

namespace {
// Set by InstallMessageBoxes and read on every call; null means no boxes. The pointer is only
// stored here, never deleted.
MessageBoxes *g_boxes = nullptr;

MessageBoxes::Answer showBox(MessageBoxes::Kind kind, MessageBoxes::Buttons buttons, const QString &text)
{
    if (g_boxes)
        return g_boxes->Show(kind, buttons, text);
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    // Without boxes, Ok-only gives Ok, YesNo gives No, and OkCancel and YesNoCancel give Cancel.
    // So ConfirmOkCancel returns false and AskYesNoCancel returns Cancel.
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

int Choose(MessageBoxes::Kind kind, const QString &text, const QStringList &choices)
{
    if (g_boxes)
        return g_boxes->Choose(kind, text, choices);
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    // The same -1 that a box closed without a choice returns.
    return -1;
}

void ShowHint(const QString &text) { showBox(MessageBoxes::Kind::Hint, MessageBoxes::Buttons::Ok, text); }

void InfoBox(const QString &text) { Inform(QStringLiteral("\r\n") + text + QLatin1Char('\t')); }

bool ConfirmDelete(const QString &what)
{
    return ConfirmOkCancel(QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(what.isEmpty() ? QStringLiteral("当前记录") : what),
                           MessageBoxes::Kind::Warning);
}

bool Confirm(const QString &text) { return ConfirmOkCancel(QLatin1Char('\r') + text); }
