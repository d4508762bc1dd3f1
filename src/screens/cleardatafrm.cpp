/*
 * Builds the data-clearing dialog: a warning, then two radio buttons choosing between business
 * records only and all data including equipment. CanClose insists on a choice, asks once more,
 * clears through TClearData and emits RestartNeeded. Execute queues that signal to restartProgram,
 * which closes the main window and, unless that close is refused, starts the executable again and
 * quits.
 */
#include "cleardatafrm.h"

#include "data/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

void restartProgram()
{
    // Each top-level main window is asked to close; the first refusal ends the restart, leaving
    // the program running after the clearing.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            // the user may keep the program open at its closing questions: then no restart
            if (!main->close())
                return;
        }
    }
    // arguments().mid(1) drops entry 0, the program path, so only the remaining arguments are
    // passed on; the detached process outlives this one.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    QCoreApplication::quit();
}

QLabel *addLabel(QVBoxLayout *layout, const QString &text, int indent = 0)
{
    auto *label = new QLabel(text);
    label->setIndent(indent);
    layout->addWidget(label);
    return label;
}

} // namespace

TClearDataFrm::TClearDataFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("ClearDataFrm"));
    setWindowTitle(QStringLiteral("数据清理"));
    auto *layout = new QVBoxLayout(Body());
    QLabel *warning = addLabel(layout, QStringLiteral("警告："));
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    addLabel(layout, QStringLiteral("数据清除之后将不可恢复！"), 20);
    layout->addSpacing(8);
    addLabel(layout, QStringLiteral("请选择清除范围:"));
    m_business = new QRadioButton(QStringLiteral("仅业务数据，包括："));
    m_business->setObjectName(QStringLiteral("BusinessRadio1"));
    layout->addWidget(m_business);
    addLabel(layout, QStringLiteral("调拨记录、维修记录、验收记录等"), 24)->setBuddy(m_business);
    m_all = new QRadioButton(QStringLiteral("所有数据，包括设备信息部份"));
    m_all->setObjectName(QStringLiteral("AllRadio1"));
    layout->addWidget(m_all);
    addLabel(layout, QStringLiteral("除以上的各类业务数据外，还包括清除设备信息数据"), 24)->setBuddy(m_all);
    layout->addStretch();
}

bool TClearDataFrm::CanClose()
{
    // Neither button starts checked, so without a pick this stops before any clearing is done.
    if (!m_business->isChecked() && !m_all->isChecked()) {
        InfoBox(QStringLiteral("必须选择要清除的数据范围!"));
        return false;
    }
    if (!ConfirmDelete(QStringLiteral("所选中的数据")))
        return false;
    // Scope::All when the second button is checked, otherwise Scope::Business, which the check
    // above ensures is the checked one.
    TClearData::Clear(m_all->isChecked() ? TClearData::Scope::All : TClearData::Scope::Business);
    m_cleared = true;
    InfoBox(QStringLiteral("操作已完成,软件将需要重新启动!"));
    Q_EMIT RestartNeeded();
    return true;
}

void TClearDataFrm::Execute(QWidget *parent)
{
    TClearDataFrm form(parent);
    // queued: the main window closes once this dialog, its child, is gone
    connect(&form, &TClearDataFrm::RestartNeeded, qApp, restartProgram, Qt::QueuedConnection);
    form.exec();
}
