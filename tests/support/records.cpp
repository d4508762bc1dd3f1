#include "records.h"

#include "ledger/equipmentset.h"

int StoreEquipment(const QString &code, const std::function<void(REquipment &)> &fill)
{
    REquipment r;
    r.Code = code;
    r.EqiName = code + QStringLiteral("名");
    if (fill)
        fill(r);
    TEquipmentCustomSet::StoreRec(r);
    return r.Id;
}
