/*
 * Keeps the group providers in one function-local table, built on first use; registering a group
 * again replaces its provider.
 */
#include "reportgroupdata.h"

#include <QHash>

namespace {
QHash<int, ReportGroupData::TProvider> &providers()
{
    static QHash<int, ReportGroupData::TProvider> registered;
    return registered;
}
} // namespace

void ReportGroupData::Register(int group, TProvider provider) { providers().insert(group, std::move(provider)); }

ReportGroupData::TProvider ReportGroupData::Find(int group) { return providers().value(group); }
