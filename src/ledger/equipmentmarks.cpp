/*
 * Keeps mark readers in a static map keyed by name and merges their results into one table by
 * equipment Id.
 */
#include "equipmentmarks.h"

#include <QMap>

namespace {
QMap<QString, EquipmentMarks::TReader> &registered()
{
    static QMap<QString, EquipmentMarks::TReader> map;
    return map;
}
} // namespace

void EquipmentMarks::Register(const QString &name, TReader read) { registered().insert(name, std::move(read)); }

QHash<int, QString> EquipmentMarks::Read(TDatabase &db)
{
    QHash<int, QString> marks;
    for (const TReader &read : registered()) {
        const QHash<int, QString> some = read(db);
        for (auto it = some.cbegin(); it != some.cend(); ++it) {
            // Readers run in name order, since QMap sorts its keys: Id 3 marked "late" and then
            // "due" gives "late; due".
            QString &mark = marks[it.key()];
            mark += (mark.isEmpty() ? QString() : QStringLiteral("; ")) + it.value();
        }
    }
    return marks;
}
