/*
 * Declares the dialog that lists and edits one sub-ledger's fields. The grid's layout is stored
 * under LayoutKey. The dialog owns its field set by value while the grid, a child widget, only
 * points at it, which is why the destructor unbinds the grid. The accessors expose the actions and
 * controls by their object names.
 */
#pragma once
#include "widgets/forms.h"
#include "ledger/accountfields.h"

#include <QDialog>

class QAction;
class TzwGridcx;

// The fields of one sub-ledger, captioned with its name: add, change, delete and reorder them.
class TAccountFieldListFrm : public QDialog, public TaFrm {
    Q_OBJECT
public:
    // The key under which the grid's column layout is saved and loaded.
    static constexpr int LayoutKey = 118;

    explicit TAccountFieldListFrm(const RAccount &account, QWidget *parent = nullptr);
    ~TAccountFieldListFrm() override;
    static void Execute(const RAccount &account, QWidget *parent = nullptr);

    const RAccount &Account() const { return m_account; }
    TAccountfieldsSet &Fields() { return m_fields; }
    TzwGridcx *Grid() const { return m_grid; }
    QAction *NewAction1() const { return m_newAction; }
    QAction *EditAction1() const { return m_editAction; }
    QAction *DeleteAction1() const { return m_deleteAction; }
    QAction *UpAction1() const { return m_upAction; }
    QAction *DownAction1() const { return m_downAction; }
    QPushButton *Button1() const { return m_close; }

    void NewAction1Execute();
    void EditAction1Execute();
    void DeleteAction1Execute();
    void UpAction1Execute();
    void DownAction1Execute();

private:
    // Takes the field by value, so the edit dialog never writes into the caller's record.
    void editField(RAccountfield rec);
    // False, leaving rec untouched, when the list is closed or has no rows.
    bool currentField(RAccountfield &rec) const;
    void move(bool up);

    RAccount m_account;
    TAccountfieldsSet m_fields;
    TzwGridcx *m_grid;
    QAction *m_newAction;
    QAction *m_editAction;
    QAction *m_deleteAction;
    QAction *m_upAction;
    QAction *m_downAction;
    QPushButton *m_close;
};
