#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class TEquipmentSet;
class TEquipmentWhere;

// The equipment file's figures on a copy of the ledger file: ledger_open_100k_covers (opening
// the ledger with a cover picture for every equipment, against the same ledger without) and
// editor_open_pictures (the equipment editor's first screen for an equipment with 20 pictures
// of about 5 MB, against one without) and ledger_scroll_100k_covers (paging down the ledger
// window with its picture column shown, against the same with it hidden) and picture_import_10k
// (10,000 photographs of 50 KB imported from a zip, against the system's unzip). The helpers
// are the benchmark's own.
struct TAssetFileBench {
    std::function<bool(const QByteArray &name)> Wanted;
    std::function<double(const std::function<void()> &work, const std::function<void()> &prepare)> TimeMs;
    std::function<void(const char *name, double ours, const char *unit, double baseline, double target)> Figure;
    std::function<void(TEquipmentSet &set, TEquipmentWhere &where)> OpenLedger;
};
void MeasureAssetFile(const QString &file, const TAssetFileBench &bench);
