/*
 * Keeps the displayed build label in a function-local static, initialised from AppBuildBase at
 * first use; BuildLabel with tag "X" gives "(Build080728X)".
 */
#include "product.h"

namespace {
QString &buildLabel()
{
    static QString label = AppBuildBase;
    return label;
}
} // namespace

QString AppBuild() { return buildLabel(); }

void SetAppBuild(const QString &label) { buildLabel() = label; }

QString BuildLabel(bool cfgExists, const QString &publisherTag)
{
    if (!cfgExists)
        return AppBuildBase;
    return QStringLiteral("(%1%2)").arg(AppBuildBase, publisherTag);
}
