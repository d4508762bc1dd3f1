/*
 * Puts fixture rows into the ledger through the program's own record sets, so stored rows get the
 * ids those sets assign.
 */
#include "records.h"

#include "ledger/accountfields.h"
#include "ledger/equipmentset.h"

int StoreEquipment(const QString &code, const std::function<void(REquipment &)> &fill)
{
    REquipment r;
    r.Code = code;
    // Set before fill runs, so fill can override it: code E1 is named E1名.
    r.EqiName = code + QStringLiteral("名");
    if (fill)
        fill(r);
    TEquipmentCustomSet::StoreRec(r);
    return r.Id;
}

RAccount StoreSubLedger(const QString &name, const QStringList &fieldLabels)
{
    RAccount account;
    account.AcountName = name;
    TAccountSet accounts;
    accounts.OpenAll();
    // A failed save ends the run, since the fields need the account's Id.
    if (!accounts.SaveRec(account))
        qFatal("no sub-ledger");
    TAccountfieldsSet fields;
    fields.OpenFields(account.Id);
    for (const QString &label : fieldLabels) {
        RAccountfield field;
        field.AcountId = account.Id;
        field.FldType = TAccountFieldType::Text;
        field.FldLabel = label;
        if (!fields.SaveRec(field))
            qFatal("no field");
    }
    return account;
}
