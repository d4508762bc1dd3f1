#pragma once
#include "widgets/forms.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidgetItem;
class TDeptTree;

// A chosen department: its code, the caption of its tree node and its full name.
struct RDept {
    QString Code;
    QString Name;
    QString Path;
};

// The answer of a pick handler becomes the picker's result: 1 closes it with OK, 0 keeps it
// open, any other answer closes it with Cancel.
void CloseWithResult(QDialog *picker, int answer);

// Receives the chosen department.
using TDeptPickEvent = std::function<int(const RDept &dept)>;

// The department picker around the department tree. Without a pick handler it is the
// department setup window: "选定" just closes it and "功能 ▼" maintains the departments.
class TDeptPickFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TDeptPickFrm(QWidget *parent = nullptr);

    // Shows the picker with the department Code selected (the root when no node has it) and
    // hands the chosen department to OnPick; true when it closed with OK.
    static bool Execute(const QString &code, TDeptPickEvent onPick, QWidget *parent = nullptr);
    // The department setup window of the main menu.
    static void ShowSetup(QWidget *parent = nullptr);

    TDeptTree *Tree() const { return m_tree; }
    QPushButton *Button1() const { return m_pick; }
    QPushButton *Button2() const { return m_close; }
    QPushButton *edtBtn1() const { return m_functions; }

    // Sets the handler; "选定" is enabled only with one.
    void SetOnPick(TDeptPickEvent onPick);

    // "选定"
    void Button1Click();

private:
    // Double-click: picks a department without sub-departments.
    void leafPick(QTreeWidgetItem *node);
    void pick();

    TDeptTree *m_tree;
    QPushButton *m_pick;
    QPushButton *m_close;
    QPushButton *m_functions;
    TDeptPickEvent m_onPick;
};
