/*
 * Maps the abstract kinds and button sets onto QMessageBox. Helpers turn a kind into an icon and a
 * button set into buttons plus an Escape button. They also turn a standard button into its Chinese
 * caption, and the clicked button back into an Answer. Show builds a box from these. Choose builds
 * one with free-text buttons and returns the chosen index.
 */
#include "messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon iconOf(MessageBoxes::Kind kind)
{
    switch (kind) {
    case MessageBoxes::Kind::Information:
    // Hint shares the information icon; only its title differs.
    case MessageBoxes::Kind::Hint: return QMessageBox::Information;
    case MessageBoxes::Kind::Warning: return QMessageBox::Warning;
    case MessageBoxes::Kind::Error: return QMessageBox::Critical;
    case MessageBoxes::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The buttons in display order, plus the one that Esc and the close button trigger. In every row
// the escape is the last and most cautious button.
struct ButtonRow {
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton escape;
};

ButtonRow rowOf(MessageBoxes::Buttons buttons)
{
    switch (buttons) {
    case MessageBoxes::Buttons::Ok: return {{QMessageBox::Ok}, QMessageBox::Ok};
    case MessageBoxes::Buttons::OkCancel: return {{QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel};
    case MessageBoxes::Buttons::YesNo: return {{QMessageBox::Yes, QMessageBox::No}, QMessageBox::No};
    case MessageBoxes::Buttons::YesNoCancel:
        return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Cancel};
    }
    return {{QMessageBox::Ok}, QMessageBox::Ok};
}

QString captionOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("确定");
    case QMessageBox::Cancel: return QStringLiteral("取消");
    case QMessageBox::Yes: return QStringLiteral("是");
    case QMessageBox::No: return QStringLiteral("否");
    default: return QString();
    }
}

// Any other result, including Cancel and a box closed through its escape button, maps to Cancel.
// exec returns the StandardButton value because only standard buttons are added.
MessageBoxes::Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MessageBoxes::Answer::Ok;
    case QMessageBox::Yes: return MessageBoxes::Answer::Yes;
    case QMessageBox::No: return MessageBoxes::Answer::No;
    default: return MessageBoxes::Answer::Cancel;
    }
}
} // namespace

QString TMessageBoxes::Title(Kind kind)
{
    switch (kind) {
    case Kind::Information: return QStringLiteral("信息");
    case Kind::Warning: return QStringLiteral("警告");
    case Kind::Error: return QStringLiteral("错误");
    case Kind::Confirmation: return QStringLiteral("确认");
    case Kind::Hint: return QStringLiteral("提示");
    }
    return QString();
}

QString TMessageBoxes::DisplayText(const QString &text)
{
    QString shown = text;
    // CR LF is replaced first so that it becomes one line feed. Replacing lone CR first would turn
    // each pair into two line feeds, e.g. "a\r\nb" into "a\n\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessageBoxes::Answer TMessageBoxes::Show(Kind kind, Buttons buttons, const QString &text)
{
    QMessageBox box(iconOf(kind), Title(kind), DisplayText(text), QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    const ButtonRow row = rowOf(buttons);
    for (QMessageBox::StandardButton b : row.buttons)
        box.addButton(b)->setText(captionOf(b));
    // the first button (OK or Yes) is the default one
    box.setDefaultButton(row.buttons.first());
    box.setEscapeButton(row.escape);
    return answerOf(box.exec());
}

int TMessageBoxes::Choose(Kind kind, const QString &text, const QStringList &choices)
{
    QMessageBox box(iconOf(kind), Title(kind), DisplayText(text), QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    // Esc and the close button choose nothing
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    box.escapeButton()->hide();
    box.exec();
    // The index of the clicked choice. It is -1 when Esc or the close button triggered the hidden
    // Cancel, since that button is not in the list.
    return int(buttons.indexOf(box.clickedButton()));
}
