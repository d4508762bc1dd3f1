#pragma once
#include "data/messagebox.h"

// The program's standard message boxes, drawn with QMessageBox over the active window:
// information, warning, error and question icons, with OK, OK and Cancel, Yes and No, or Yes,
// No and Cancel in Chinese captions.
class TMessageBoxes : public MessageBoxes {
public:
    Answer Show(Kind kind, Buttons buttons, const QString &text) override;
    int Choose(Kind kind, const QString &text, const QStringList &choices) override;

    // The title a box of that kind carries.
    static QString Title(Kind kind);
    // The text as a label shows it: CR LF and lone CR become line feeds, so a stored text
    // starting with "\r\n" still opens with one empty line.
    static QString DisplayText(const QString &text);
};
