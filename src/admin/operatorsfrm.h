#pragma once
#include "widgets/forms.h"
#include "operator.h"

class QListWidget;
class TOperatorEditorFrm;

// The operator list: every operator but "sa", with commands to edit, add and delete them.
class TOperatorsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TOperatorsFrm(QWidget *parent = nullptr);

    // Opens the window modally with the whole rights list in the editor: the main menu's
    // command registers rights 1 to 21, the window itself 22 to 30 before it is shown.
    static void Execute(QWidget *parent);

    TOperatorEditorFrm *EditorFrm() const { return m_editor; }
    QListWidget *UserList() const { return m_users; }

    // The commands of the three buttons; each works on the selected login id.
    void EditSelected();
    void AddOperator();
    void DeleteSelected();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateButtons();
    QString selectedLogin() const;

    TOperatorSet m_set;
    TOperatorEditorFrm *m_editor;
    QListWidget *m_users;
    QPushButton *m_properties;
    QPushButton *m_add;
    QPushButton *m_delete;
    bool m_ownRightsAdded = false;
};
