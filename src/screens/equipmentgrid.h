#pragma once
#include "zwgridcx.h"

// The grid of an equipment list: fills its parent, shows the row indicator column and keeps
// its layout under its key; the equipment list's key 0 is shared with the equipment picker.
class TEquipmentGrid : public TzwGridcx {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 0;

    explicit TEquipmentGrid(QWidget *parent = nullptr, int layoutKey = LayoutKey);
};
