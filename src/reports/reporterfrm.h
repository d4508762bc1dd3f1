#pragma once
#include "widgets/forms.h"

#include <QDialog>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;
class EUnreadableReport;
class TRep;

// The print window ("打印"): the templates of one report group by title, "预览", and with the
// design right "新建", "删除", "重命名" and "设计".
class TReporterFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TReporterFrm(QWidget *parent = nullptr);

    int GroupId() const { return m_groupId; }
    // Writing the group reloads the list.
    void SetGroupId(int groupId);
    TRep *Reper() const { return m_reper; }
    void SetReper(TRep *reper) { m_reper = reper; }
    void SetCanDesign(bool canDesign);

    QListWidget *ListBox1() const { return m_list; }
    QPushButton *Button1() const { return m_preview; }
    QToolBar *ToolBar1() const { return m_toolBar; }
    QAction *NewAction() const { return m_new; }
    QAction *DeleteAction() const { return m_delete; }
    QAction *RenameAction() const { return m_rename; }
    QAction *DesignAction() const { return m_design; }

    void Reload();
    void PreviewClick();
    void DesignClick();
    void NewClick();
    void RenameClick();
    void DeleteClick();

    // Where the window goes for the mouse cursor at cursor on a screen of the given size: near
    // the cursor, or in the middle when it would not fit there, and never off the screen.
    static QPoint Placement(const QPoint &cursor, const QSize &screen, const QSize &window);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The selected entry's Id; shows the selection message and gives 0 when none is selected.
    int selectedId();
    // Says why the template cannot be read and, with the design right, offers to replace it
    // from a file, save its bytes to a file or delete it.
    void unreadable(const EUnreadableReport &error);
    // The input box for a title, starting with title; false when cancelled.
    bool askTitle(const QString &caption, const QString &prompt, QString &title);

    int m_groupId = 0;
    TRep *m_reper = nullptr;
    QLabel *m_label;
    QListWidget *m_list;
    QPushButton *m_preview;
    QToolBar *m_toolBar;
    QAction *m_new;
    QAction *m_delete;
    QAction *m_rename;
    QAction *m_design;
};
