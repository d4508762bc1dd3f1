#pragma once
#include "data/database.h"

#include <QHash>
#include <QString>
#include <functional>

// What a module has to say about an equipment wherever it is looked at, such as a failed
// calibration ("检定不合格"): each module reads, at once, the marks of the few equipment it has
// one for.
namespace EquipmentMarks {
using TReader = std::function<QHash<int, QString>(TDatabase &db)>;
// Registered at start-up; registering the same Name again replaces it.
void Register(const QString &name, TReader read);
// The marks by equipment Id; the marks of several modules for one equipment joined by "; ".
QHash<int, QString> Read(TDatabase &db);
} // namespace EquipmentMarks
