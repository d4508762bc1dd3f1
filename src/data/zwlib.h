#pragma once
#include <QByteArray>
#include <QString>

// Standard message boxes and small utilities shared by every layer. The boxes themselves are
// drawn by whoever installs a MessageBoxes implementation (the application at start-up, tests
// with a recorder); without one, texts go to standard error and questions answer "no".
class MessageBoxes {
public:
    enum class Kind { Information, Warning, Confirmation };
    virtual ~MessageBoxes() = default;
    // Shows Text exactly as given; for OkCancel returns true on OK.
    virtual void show(Kind kind, const QString &text) = 0;
    virtual bool ask(Kind kind, const QString &text) = 0;
};

void InstallMessageBoxes(MessageBoxes *boxes);
MessageBoxes *InstalledMessageBoxes();

// A plain message box with OK showing Text as it is.
void ShowMessage(const QString &text);
// CR LF + Text + TAB, information box with OK.
void InfoBox(const QString &text);
// "\r您确定要删除 %s 吗?\t\t", What defaulting to "当前记录"; true on OK.
bool ConfirmDelete(const QString &what = QString());
// CR + Text; true on OK.
bool Confirm(const QString &text);

QString RepeatChar(QChar ch, int count);
// The program's private temporary folder, with a trailing separator.
QString TempPath();

// Code page 936 conversions.
QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
int AnsiLength(const QString &text);

// Symmetric byte-wise scrambler of stored settings; its own inverse.
QByteArray Scramble(const QByteArray &bytes);
