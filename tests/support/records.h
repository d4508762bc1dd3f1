#pragma once
#include "ledger/account.h"
#include "ledger/equipmentrec.h"

#include <QString>
#include <functional>

// Stores an equipment with the given code, named code + "名" unless fill names it otherwise,
// with whatever else fill sets; returns its Id.
int StoreEquipment(const QString &code, const std::function<void(REquipment &)> &fill = {});

// Stores a sub-ledger with one text field of each label, as the settings dialog makes it (its
// data table included); the definitions are not read again.
RAccount StoreSubLedger(const QString &name, const QStringList &fieldLabels);
