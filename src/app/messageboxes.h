#pragma once
#include "data/zwlib.h"

// The program's standard message boxes, drawn with QMessageBox over the active window:
// information, warning and confirmation icons, OK or OK and Cancel with Chinese captions.
class TMessageBoxes : public MessageBoxes {
public:
    void show(Kind kind, const QString &text) override;
    bool ask(Kind kind, const QString &text) override;

    // The title a box of that kind carries.
    static QString Title(Kind kind);
    // The text as a label shows it: CR LF and lone CR become line feeds, so a stored text
    // starting with "\r\n" still opens with one empty line.
    static QString DisplayText(const QString &text);
};
