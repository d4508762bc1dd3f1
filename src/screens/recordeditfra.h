#pragma once
#include <QList>
#include <QWidget>
#include <functional>

class QAction;
class QMenuBar;
class QPushButton;
class QToolBar;

// A form that a ledger window embeds over its client area to show and edit one record: its
// commands with their tool bar and the menu that the host puts on its menu bar while the form
// is in front, the unchanged and modified states that switch the commands on and off, and the
// question asked before a modified record is left. The form stores nothing itself: what saving,
// stepping and deleting do is the business of each form and its host.
class TRecordEditFra : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void()>;

    // The stepping commands are "上一个"/"下一个" in the equipment editor and "前一条"/"后一条"
    // in the move and repair forms.
    TRecordEditFra(const QString &priorCaption, const QString &nextCaption, QWidget *parent = nullptr);

    bool Modified() const { return m_modified; }
    // True when the record may be left: it is unchanged, or the user answered No to the
    // question, or Yes and the save went through.
    bool CanClose();
    // Leaves the form through OnClose when the record may be left.
    void DoClose();

    // The commands, as tool bar, menu and buttons run them.
    virtual void NewClick() = 0;
    virtual void SaveClick() = 0;
    virtual void CancelClick() = 0;
    virtual void PriorClick() = 0;
    virtual void NextClick() = 0;
    virtual void RefreshClick() = 0;
    virtual void PrintClick() = 0;
    virtual void DeleteClick() = 0;
    void FindClick();

    TNotifyEvent OnClose;
    TNotifyEvent OnFind;

    QMenuBar *MainMenu1() const { return m_menu; }
    QToolBar *ToolBar1() const { return m_toolBar; }
    QAction *NewAction1() const { return m_newAction; }
    QAction *DeleteAction1() const { return m_deleteAction; }
    QAction *SaveAction1() const { return m_saveAction; }
    QAction *CancelAction1() const { return m_cancelAction; }
    QAction *PriorAction1() const { return m_priorAction; }
    QAction *NextAction1() const { return m_nextAction; }
    QAction *FindAction1() const { return m_findAction; }
    QAction *RefreshAction1() const { return m_refreshAction; }
    QAction *PrintAction1() const { return m_printAction; }
    QAction *ExitAction1() const { return m_exitAction; }

protected:
    // The Id of the record shown; 0 for one not stored yet.
    virtual int CurrentId() const = 0;

    // Switches the commands for an unchanged or a modified record.
    void setModified(bool modified);
    // Disables or enables the data controls.
    void setReadOnly(bool readOnly);
    // A control whose changes modify the record and which setReadOnly switches.
    void addDataControl(QWidget *control);
    const QList<QWidget *> &dataControls() const { return m_dataControls; }
    // Connects the change signals of every data control; a change while loading is ignored.
    void watchChanges();
    void dataChanged();
    // A push button below the form that runs Action and follows its enabled state.
    QPushButton *actionButton(QAction *action, const char *name);

    bool m_loading = false;

private:
    QList<QWidget *> m_dataControls;
    bool m_modified = false;
    bool m_closing = false;

    QMenuBar *m_menu;
    QToolBar *m_toolBar;
    QAction *m_newAction;
    QAction *m_deleteAction;
    QAction *m_saveAction;
    QAction *m_cancelAction;
    QAction *m_priorAction;
    QAction *m_nextAction;
    QAction *m_findAction;
    QAction *m_refreshAction;
    QAction *m_printAction;
    QAction *m_exitAction;
    QAction *m_toolBarItem;
};
