#pragma once
#include "zwgridcx.h"

// The grid of the equipment list: fills its parent, shows the row indicator column and keeps
// its layout under key 0, which the equipment picker shares.
class TEquipmentGrid : public TzwGridcx {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 0;

    explicit TEquipmentGrid(QWidget *parent = nullptr);
};
