#pragma once
#include "ledger/equipmentrec.h"

#include <QString>
#include <functional>

// Stores an equipment with the given code, named code + "名" unless fill names it otherwise,
// with whatever else fill sets; returns its Id.
int StoreEquipment(const QString &code, const std::function<void(REquipment &)> &fill = {});
