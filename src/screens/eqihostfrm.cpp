/*
 * Base list window for the equipment editor. createEditor makes the editor and points its post,
 * prior and next hooks back at this window. It also replaces the editor's sub-ledger definitions
 * each time they are reloaded. Stepping finds the edited equipment in the list query by m_stepKey,
 * moves one row and reads that row's equipment with its account data.
 */
#include "eqihostfrm.h"

#include "eqieditfra.h"

#include "data/dataset.h"
#include "data/queryset.h"
#include "ledger/accountable.h"

TEqiHostFrm::TEqiHostFrm(const QString &stepKey, QWidget *parent) : TListWindowFrm(parent), m_stepKey(stepKey) {}

TEqiEditFra *TEqiHostFrm::Editor() const { return static_cast<TEqiEditFra *>(editor()); }

// Before the first editor exists, this falls back to the global definitions.
const RAccountXs &TEqiHostFrm::accounts() const { return Editor() ? Editor()->Accounts() : AccountDefs(); }

TRecordEditFra *TEqiHostFrm::createEditor()
{
    auto *editor = new TEqiEditFra(this);
    editor->OnPost = [this](REquipment &rec, RAccountDatas &datas, const TStoredCheck &check) {
        return PostEquipment(rec, datas, check);
    };
    editor->OnPrior = [this](REquipment &rec, RAccountDatas &datas) { return ViewPrior(rec, datas); };
    editor->OnNext = [this](REquipment &rec, RAccountDatas &datas) { return ViewNext(rec, datas); };
    editor->SetAccounts(AccountDefs());
    // the definitions it keeps would name tables and columns that may be gone
    connect(&AccountDefsSignal(), &TAccountDefsSignal::Reloaded, editor, [editor] { editor->ReplaceAccounts(AccountDefs()); });
    return editor;
}

// This is true when no editor has been made yet, since there is nothing to settle.
bool TEqiHostFrm::SettleEdits() { return !Editor() || Editor()->CanClose(); }

void TEqiHostFrm::EditAction1Execute()
{
    openEditor();
    REquipment rec;
    // On an empty list, the default-constructed record goes to the editor.
    if (listHasRows())
        getRec(rec);
    Editor()->ShowRecord(rec, TAccountableSet::LoadAccountDatas(Editor()->Accounts(), rec));
}

bool TEqiHostFrm::step(REquipment &rec, RAccountDatas &datas, bool forward)
{
    if (!listHasRows())
        return false;
    TDataSet &q = listSet().Query();
    // without a row of that Id the step starts from the current row
    q.Locate(m_stepKey, rec.Id);
    if (forward)
        q.Next();
    else
        q.Prior();
    // This reads whatever row the query is on after the move.
    getRec(rec);
    datas = TAccountableSet::LoadAccountDatas(accounts(), rec);
    return true;
}

bool TEqiHostFrm::ViewPrior(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, false); }

bool TEqiHostFrm::ViewNext(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, true); }
