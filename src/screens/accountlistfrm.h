#pragma once
#include "widgets/forms.h"
#include "ledger/account.h"

#include <QDialog>

class QAction;
class QListWidget;
class QListWidgetItem;

// The sub-ledger settings dialog "子台账管理": the sub-ledgers as large icons, with the commands
// that create, rename and drop them and open the list of their fields.
class TAccountListFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    explicit TAccountListFrm(QWidget *parent = nullptr);
    static void Execute(QWidget *parent = nullptr);

    QListWidget *ListView1() const { return m_list; }
    QAction *NewAction1() const { return m_newAction; }
    QAction *RenameAction1() const { return m_renameAction; }
    QAction *FieldListAction1() const { return m_fieldListAction; }
    QAction *DropAction1() const { return m_dropAction; }
    QPushButton *Button1() const { return m_close; }

    // The sub-ledger of a list item.
    static RAccount AccountOf(const QListWidgetItem *item);

    void NewAction1Execute();
    void RenameAction1Execute();
    void FieldListAction1Execute();
    void DropAction1Execute();
    // The save handlers of the name dialog: store the sub-ledger, then show it in the list.
    bool AddAccount(RAccount &rec);
    bool ChangeAccount(RAccount &rec);

private:
    void addItem(const RAccount &rec);
    void showAccount(QListWidgetItem *item, const RAccount &rec);
    void updateActions();

    QListWidget *m_list;
    QAction *m_newAction;
    QAction *m_renameAction;
    QAction *m_fieldListAction;
    QAction *m_dropAction;
    QPushButton *m_close;
};
