#include "messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon iconOf(MessageBoxes::Kind kind)
{
    switch (kind) {
    case MessageBoxes::Kind::Information: return QMessageBox::Information;
    case MessageBoxes::Kind::Warning: return QMessageBox::Warning;
    case MessageBoxes::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool run(MessageBoxes::Kind kind, const QString &text, bool withCancel)
{
    QMessageBox box(iconOf(kind), TMessageBoxes::Title(kind), TMessageBoxes::DisplayText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (withCancel) {
        box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}
} // namespace

QString TMessageBoxes::Title(Kind kind)
{
    switch (kind) {
    case Kind::Information: return QStringLiteral("信息");
    case Kind::Warning: return QStringLiteral("警告");
    case Kind::Confirmation: return QStringLiteral("确认");
    }
    return QString();
}

QString TMessageBoxes::DisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void TMessageBoxes::show(Kind kind, const QString &text) { run(kind, text, false); }

bool TMessageBoxes::ask(Kind kind, const QString &text) { return run(kind, text, true); }
