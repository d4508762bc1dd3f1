#pragma once
#include "listwindowfrm.h"

#include "ledger/account.h"
#include "ledger/equipmentrec.h"
#include "ledger/rowcheck.h"

class TEqiEditFra;

// A list window whose form is the equipment editor: the equipment ledger and the window of one
// sub-ledger. It makes the editor with its hooks, opens it on the listed equipment and steps it
// through the list. The list's rows find an equipment by the column stepKey, which holds the
// equipment's Id; what storing an equipment does is the window's own.
class TEqiHostFrm : public TListWindowFrm {
    Q_OBJECT
public:
    // The editor, or null before the first "添加" or "修改".
    TEqiEditFra *Editor() const;
    // The editor on the listed equipment with its sub-ledger data; an empty one on an empty list.
    void EditAction1Execute() override;

    // The editor's hooks: storing the equipment edited, and the one before or after it.
    virtual bool PostEquipment(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check) = 0;
    bool ViewPrior(REquipment &rec, RAccountDatas &datas);
    bool ViewNext(REquipment &rec, RAccountDatas &datas);

    // Before the sub-ledger definitions change: asks about unsaved edits of the editor as
    // leaving it does (Yes saves, No lets them go); false when the user chose to stay. The
    // editor takes the new definitions when they are loaded.
    bool SettleEdits();

protected:
    TEqiHostFrm(const QString &stepKey, QWidget *parent);

    TRecordEditFra *createEditor() override;
    // The equipment of the list's current row.
    virtual void getRec(REquipment &rec) const = 0;

private:
    bool step(REquipment &rec, RAccountDatas &datas, bool forward);
    // The sub-ledgers whose data go with an equipment: the editor's, or every one before the
    // editor is made.
    const RAccountXs &accounts() const;

    QString m_stepKey;
};
