/*
 * Holds the caption table. Construction fills it with the column list's defaults and fixed labels,
 * and Load then replaces the customisable ones with option-list texts. A static list maps option
 * positions to column names: the columns that carry a caption position, plus the accessory and
 * spare-part columns. Every position lookup walks that list.
 */
#include "fieldcaptions.h"

#include "session.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "eqicolumns.h"

#include <QList>
#include <QPair>

namespace {

// Option position -> column name; the customisable captions.
const QList<QPair<int, QString>> &positions()
{
    // Built on first use and kept; a function-local static is initialised only once, even across
    // threads.
    static const QList<QPair<int, QString>> list = [] {
        QList<QPair<int, QString>> l;
        for (const TEqiColumn &c : EqiColumns())
            if (c.CaptionPosition >= 0)
                l.append({c.CaptionPosition, QLatin1String(c.Name)});
        // accessories and spare parts: kept here so that the option screen can show them
        for (int i = 1; i <= 3; ++i)
            l.append({OptionList::AccStrCaptions - 1 + i, QStringLiteral("AccStr%1").arg(i)});
        // Each block takes consecutive positions starting at its option constant: AccFloatCaptions
        // names AccFloat1 and AccFloatCaptions+2 names AccFloat3.
        for (int i = 1; i <= 3; ++i)
            l.append({OptionList::AccFloatCaptions - 1 + i, QStringLiteral("AccFloat%1").arg(i)});
        for (int i = 1; i <= 4; ++i)
            l.append({OptionList::PartStrCaptions - 1 + i, QStringLiteral("PartStr%1").arg(i)});
        for (int i = 1; i <= 5; ++i)
            l.append({OptionList::PartFloatCaptions - 1 + i, QStringLiteral("PartFloat%1").arg(i)});
        return l;
    }();
    return list;
}

} // namespace

TFieldCaptions::TFieldCaptions() { setDefaults(); }

void TFieldCaptions::setDefaults()
{
    // Column defaults come first, so the fixed labels and position defaults below override any
    // column of the same name.
    for (const TEqiColumn &c : EqiColumns())
        SetCaption(QLatin1String(c.Name), QString::fromUtf8(c.Caption));
    const QList<QPair<QString, QString>> fixed = {
        {QStringLiteral("Id"), QStringLiteral("ID")},
        // the repair form's two captions
        {QStringLiteral("RepairFactory"), QStringLiteral("维修人员")},
        {QStringLiteral("RepairCost"), QStringLiteral("维修工时")},
    };
    for (const auto &[name, caption] : fixed)
        SetCaption(name, caption);
    // Accessory defaults are numbered 1 to 3, part text defaults 5 to 8 (i+4), and part number
    // defaults 1 to 5.
    for (int i = 1; i <= 3; ++i) {
        SetAtPosition(OptionList::AccStrCaptions - 1 + i, QStringLiteral("字符型%1").arg(i));
        SetAtPosition(OptionList::AccFloatCaptions - 1 + i, QStringLiteral("数字型%1").arg(i));
    }
    for (int i = 1; i <= 4; ++i)
        SetAtPosition(OptionList::PartStrCaptions - 1 + i, QStringLiteral("字符型%1").arg(i + 4));
    for (int i = 1; i <= 5; ++i)
        SetAtPosition(OptionList::PartFloatCaptions - 1 + i, QStringLiteral("数字型%1").arg(i));
}

// Lower-casing on both read and write makes "code" and "Code" one entry; an unknown name is its
// own caption.
QString TFieldCaptions::Caption(const QString &name) const { return m_captions.value(name.toLower(), name); }

void TFieldCaptions::SetCaption(const QString &name, const QString &caption) { m_captions.insert(name.toLower(), caption); }

bool TFieldCaptions::IsCaptionPosition(int position) { return !NameAtPosition(position).isEmpty(); }

QString TFieldCaptions::NameAtPosition(int position)
{
    // Linear search; the first entry with the position wins, and an unknown position gives an
    // empty name.
    for (const auto &[pos, name] : positions())
        if (pos == position)
            return name;
    return QString();
}

QList<int> TFieldCaptions::CaptionPositions()
{
    QList<int> out;
    for (const auto &entry : positions())
        out.append(entry.first);
    return out;
}

// Ignores positions that name no column, so no caption lands under an empty key.
void TFieldCaptions::SetAtPosition(int position, const QString &caption)
{
    const QString name = NameAtPosition(position);
    if (!name.isEmpty())
        SetCaption(name, caption);
}

void TFieldCaptions::Load(const std::function<QString(int position)> &optionList)
{
    // Every listed position is overwritten, even by an empty option text, which then shows as an
    // empty caption.
    for (const auto &[pos, name] : positions())
        SetCaption(name, optionList(pos));
}

TFieldCaptions &FieldCaptions() { return Session().FieldCaptions; }

void LoadFieldCaptions()
{
    FieldCaptions().Load([](int position) { return Options().GetList(position); });
}
