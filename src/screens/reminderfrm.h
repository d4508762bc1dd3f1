#pragma once
#include "widgets/forms.h"

#include <QList>
#include <functional>

class QCheckBox;
class QTabWidget;

// What a module reminds the operator of after sign-in (plans that are due, spare parts below
// their minimum, ...): a caption and the list to show, made for the operator signed in.
struct TReminderSection {
    QString Caption;
    // The section's list, or null when there is nothing to remind of now.
    std::function<QWidget *(QWidget *parent)> Create;
};

// The reminder window: one tab per section that has something, and the check box that keeps
// whether it opens after sign-in on this workstation.
class TReminderFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    // The sections, in the order registered; modules register theirs at start-up (a caption
    // registered again replaces its section).
    static void RegisterSection(const TReminderSection &section);
    static const QList<TReminderSection> &Sections();
    static void ClearSections();
    // Where the workstation keeps whether the window opens after sign-in (on when never set).
    static void SetSignInSwitch(std::function<bool()> read, std::function<void(bool)> write);
    static bool ShowsAtSignIn();

    explicit TReminderFrm(QWidget *parent = nullptr);
    // The sections that have something to show.
    int SectionCount() const;
    QTabWidget *Tabs() const { return m_tabs; }
    QCheckBox *ShowAtSignIn() const { return m_showAtSignIn; }

    // After sign-in: when switched on and any section has something, the window opens beside
    // the main window (it does not hold up the sign-in); returns the window or null.
    static TReminderFrm *ShowAfterSignIn(QWidget *parent);
    // From the menu: the window whatever the switch says; a plain note when nothing is due.
    static void ShowFromMenu(QWidget *parent);

private:
    QTabWidget *m_tabs;
    QCheckBox *m_showAtSignIn;
};
