/*
 * Builds an equipment grid that tags itself with its layout key and shows the row header. It adds
 * itself to its parent's layout, creating a margin-less vertical one when the parent has none.
 */
#include "equipmentgrid.h"

#include <QHeaderView>
#include <QLayout>
#include <QVBoxLayout>

TEquipmentGrid::TEquipmentGrid(QWidget *parent, int layoutKey) : TzwGridcx(parent)
{
    setObjectName(QStringLiteral("EquipmentGrid"));
    SetTag(layoutKey);
    verticalHeader()->show();
    if (parent) {
        QLayout *layout = parent->layout();
        if (!layout) {
            layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(this);
    }
}
