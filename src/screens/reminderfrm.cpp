/*
 * Keeps the reminder sections and the sign-in switch in process-wide statics, and builds the
 * reminder window from them. Each section's Create is called with the tab widget, and only the
 * pages it returns become tabs. ShowAfterSignIn opens a modeless window that deletes itself on
 * close; ShowFromMenu runs a modal one on the stack.
 */
#include "reminderfrm.h"

#include "data/messagebox.h"
#include "widgets/commandroute.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QList<TReminderSection> &sections()
{
    static QList<TReminderSection> list;
    return list;
}

struct TSwitch {
    std::function<bool()> Read;
    std::function<void(bool)> Write;
};

TSwitch &signInSwitch()
{
    static TSwitch s;
    return s;
}

} // namespace

void TReminderFrm::RegisterSection(const TReminderSection &section)
{
    // registering the windows again (a new session of the same process) replaces the section
    for (TReminderSection &s : sections())
        if (s.Caption == section.Caption) {
            s = section;
            return;
        }
    sections().append(section);
}

const QList<TReminderSection> &TReminderFrm::Sections() { return sections(); }

void TReminderFrm::ClearSections() { sections().clear(); }

void TReminderFrm::SetSignInSwitch(std::function<bool()> read, std::function<void(bool)> write)
{
    signInSwitch() = {std::move(read), std::move(write)};
}

// With no reader set, the window counts as switched on.
bool TReminderFrm::ShowsAtSignIn() { return !signInSwitch().Read || signInSwitch().Read(); }

TReminderFrm::TReminderFrm(QWidget *parent) : TAInfoDlgFrm(parent), m_tabs(new QTabWidget(Body())), m_showAtSignIn(new QCheckBox(Body()))
{
    setObjectName(QStringLiteral("ReminderFrm"));
    setWindowTitle(QStringLiteral("到期提醒"));
    m_tabs->setObjectName(QStringLiteral("tabSections"));
    // A section whose Create returns null gets no tab. For example, three sections with one of
    // them empty give two tabs and SectionCount 2.
    for (const TReminderSection &section : sections())
        if (QWidget *page = section.Create(m_tabs))
            m_tabs->addTab(page, section.Caption);
    m_showAtSignIn->setObjectName(QStringLiteral("chkShowAtSignIn"));
    m_showAtSignIn->setText(QStringLiteral("登录时显示提醒(本机)"));
    m_showAtSignIn->setChecked(ShowsAtSignIn());
    // Each toggle goes straight to the switch's writer. With no writer set, the choice is not
    // kept.
    TCommandRoute::Connect(m_showAtSignIn, &QCheckBox::toggled, this, [](bool on) {
        if (signInSwitch().Write)
            signInSwitch().Write(on);
    });
    auto *layout = new QVBoxLayout(Body());
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_showAtSignIn);
    resize(820, 480);
}

int TReminderFrm::SectionCount() const { return m_tabs->count(); }

TReminderFrm *TReminderFrm::ShowAfterSignIn(QWidget *parent)
{
    // Both cheap checks come before any section builds its list.
    if (!ShowsAtSignIn() || sections().isEmpty())
        return nullptr;
    auto *frm = new TReminderFrm(parent);
    // Sections are registered but none had anything to show, so the window is dropped unseen.
    if (frm->SectionCount() == 0) {
        delete frm;
        return nullptr;
    }
    // show returns at once, and the window frees itself when closed, so the returned pointer is
    // valid only until the user closes it.
    frm->setAttribute(Qt::WA_DeleteOnClose);
    frm->show();
    return frm;
}

void TReminderFrm::ShowFromMenu(QWidget *parent)
{
    // Lives on the stack: exec runs it modally and it is destroyed on return.
    TReminderFrm frm(parent);
    if (frm.SectionCount() == 0) {
        Inform(QStringLiteral("没有到期或即将到期的事项."));
        return;
    }
    frm.exec();
}
