#pragma once
#include <QString>
#include <QStringList>

// Standard message boxes shared by every layer. The boxes themselves are drawn by whoever
// installs a MessageBoxes implementation (the application at start-up, tests with a recorder);
// without one, texts go to standard error and questions answer Cancel or No.
class MessageBoxes {
public:
    // Hint: a note on how to go on, captioned "提示" with the information icon.
    enum class Kind { Information, Warning, Error, Confirmation, Hint };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };
    virtual ~MessageBoxes() = default;
    // Shows Text exactly as given in a box of that kind with those buttons; returns the button
    // chosen (closing the box chooses Cancel, or No where there is no Cancel).
    virtual Answer Show(Kind kind, Buttons buttons, const QString &text) = 0;
    // Shows Text with a button for each of Choices, in order; returns the index of the one
    // chosen, or -1 when the box is closed without a choice.
    virtual int Choose(Kind kind, const QString &text, const QStringList &choices) = 0;
};

void InstallMessageBoxes(MessageBoxes *boxes);
MessageBoxes *InstalledMessageBoxes();

// The calls every window uses; each shows Text exactly as given.
void Inform(const QString &text);
void Warn(const QString &text);
void ShowError(const QString &text);
// OK and Cancel; true on OK. Kind gives the icon and title (a question unless told otherwise).
bool ConfirmOkCancel(const QString &text, MessageBoxes::Kind kind = MessageBoxes::Kind::Confirmation);
// Yes, No and Cancel, Yes the default, Esc meaning Cancel.
MessageBoxes::Answer AskYesNoCancel(const QString &text);
// Yes and No with Kind's icon; Esc means No.
MessageBoxes::Answer AskYesNo(const QString &text, MessageBoxes::Kind kind);
// A button for each choice; the index chosen, -1 when closed (or with no boxes installed).
int Choose(MessageBoxes::Kind kind, const QString &text, const QStringList &choices);

// The same as Inform, captioned "提示".
void ShowHint(const QString &text);
// CR LF + Text + TAB, information box with OK.
void InfoBox(const QString &text);
// "\r您确定要删除 %s 吗?\t\t", What defaulting to "当前记录"; true on OK.
bool ConfirmDelete(const QString &what = QString());
// CR + Text; true on OK.
bool Confirm(const QString &text);
