/*
 * Maps each grouping to the equipment column it groups by, and turns the values the database
 * returns into group keys, then turns those keys back into captions, sort order and SQL
 * conditions. Age bands and purchase years are keyed in C++ from dates: StatDate reads the date
 * and BandOf or the year picks the key. AppendCondition rebuilds the same split in SQL, so opening
 * a figure selects the equipment it counted. An empty key stands for no value: it gets a
 * placeholder caption, sorts last and selects null columns.
 */
#include "statdimension.h"

#include "data/errors.h"
#include "data/sortkeys.h"
#include "ledger/coderight.h"
#include "ledger/criteria.h"
#include "ledger/department.h"
#include "ledger/fieldcaptions.h"

#include <QRegularExpression>

namespace {

struct DimensionDef {
    TStatDimension Dimension;
    const char *Column;
};

// Available returns the dimensions in this order. AgeBand's column serves only here, because
// Expression groups it by AgeDate instead.
const DimensionDef Defs[] = {
    {TStatDimension::Department, "UseDeptId"}, {TStatDimension::ClassA, "ClassA"},           {TStatDimension::ClassB, "ClassB"},
    {TStatDimension::ClassC, "ClassC"},         {TStatDimension::ClassD, "ClassD"},           {TStatDimension::ClassE, "ClassE"},
    {TStatDimension::ClassF, "ClassF"},         {TStatDimension::Status, "Status"},           {TStatDimension::FinanceType, "FinanceType"},
    {TStatDimension::FundSource, "FundSource"}, {TStatDimension::FixPlace, "FixPlace"},       {TStatDimension::Manufactory, "Manufactory"},
    {TStatDimension::AgeBand, "UseDate"},       {TStatDimension::BuyYear, "BuyDate"},
};

const char *columnOf(TStatDimension d)
{
    for (const DimensionDef &def : Defs)
        if (def.Dimension == d)
            return def.Column;
    return "";
}

// The age counts from UseDate, falling back to BuyDate where UseDate is null.
const QString AgeDate = QStringLiteral("coalesce(UseDate, BuyDate)");

} // namespace

QDateTime StatDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Native dates convert directly. Text is read from its first 19 characters as date and time,
    // or failing that from its first 10 as an ISO date at midnight. Text matching neither gives an
    // invalid value, which KeyOf treats as no date.
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return value.toDateTime();
    const QString text = value.toString();
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
    return dt;
}

// ---- age bands ------------------------------------------------------------------------------

TAgeBands::TAgeBands(QList<int> limits) : m_limits(std::move(limits)) {}

TAgeBands TAgeBands::Parse(const QString &text)
{
    QList<int> limits;
    // Separators may be ASCII or full-width commas or semicolons, or whitespace, and runs of them
    // collapse, so "1, 3;5" yields 1, 3, 5.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[,，;；\\s]+")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int years = part.toInt(&ok);
        // Each limit must be positive and greater than the one before, so the limits are strictly
        // ascending. BandOf's forward scan and Caption's ranges rely on this.
        if (!ok || years <= 0 || (!limits.isEmpty() && years <= limits.last()))
            throw EInformation(QStringLiteral("年龄段应是由小到大的整年数,用逗号分开,例如 1,3,5,10."));
        limits.append(years);
    }
    // Empty text is rejected, so a parsed TAgeBands always has a first and last limit for Caption.
    if (limits.isEmpty())
        throw EInformation(QStringLiteral("年龄段应是由小到大的整年数,用逗号分开,例如 1,3,5,10."));
    return TAgeBands(limits);
}

QString TAgeBands::Text() const
{
    QStringList parts;
    for (int limit : m_limits)
        parts << QString::number(limit);
    return parts.join(QLatin1Char(','));
}

QString TAgeBands::Caption(int band) const
{
    if (band < 0)
        return QStringLiteral("(无日期)");
    if (band == 0)
        return QStringLiteral("%1年以下").arg(m_limits.first());
    if (band >= m_limits.size())
        return QStringLiteral("%1年以上").arg(m_limits.last());
    // Band b lies between limits b-1 and b. With limits 1,3,5,10, band 2 is captioned from 3 and
    // 5.
    return QStringLiteral("%1-%2年").arg(m_limits[band - 1]).arg(m_limits[band]);
}

int TAgeBands::BandOf(const QDateTime &date, const QDate &asOf) const
{
    if (!date.isValid())
        return -1;
    // band b holds the dates after the as-of date less limit b and on or before it less limit b-1,
    // exactly what AppendCondition asks of the database
    int band = 0;
    // Each limit the date is on or before moves it one band older. With limits 1,3,5,10, equipment
    // dated four years before asOf is on or before asOf less 1 and less 3 years, but after asOf
    // less 5, so it lands in band 2.
    while (band < m_limits.size() && date <= asOf.addYears(-m_limits[band]).startOfDay())
        ++band;
    return band;
}

void TAgeBands::AppendCondition(TSqlCriteria &c, const QString &column, int band, const QDate &asOf) const
{
    if (band < 0) {
        c.Append(QStringLiteral(" and %1 is null").arg(column));
        return;
    }
    // Band 0 has no upper date bound and the last band (index equal to the limit count) has no
    // lower one. Every band between gets both bounds.
    if (band > 0)
        c.Append(QStringLiteral(" and %1<=%2").arg(column, c.Bind(asOf.addYears(-m_limits[band - 1]))));
    if (band < m_limits.size())
        c.Append(QStringLiteral(" and %1>%2").arg(column, c.Bind(asOf.addYears(-m_limits[band]))));
}

// ---- dimensions -----------------------------------------------------------------------------

QList<TStatDimension> TStatDimensions::Available()
{
    QList<TStatDimension> out;
    for (const DimensionDef &def : Defs)
        if (def.Dimension != TStatDimension::Manufactory || DataRights().FactoryVisible)
            out.append(def.Dimension);
    return out;
}

QString TStatDimensions::Caption(TStatDimension d)
{
    switch (d) {
    case TStatDimension::Department:
        return QStringLiteral("使用部门");
    case TStatDimension::AgeBand:
        return QStringLiteral("使用年限");
    case TStatDimension::BuyYear:
        return QStringLiteral("购置年份");
    default:
        // The remaining dimensions take the caption that FieldCaptions holds for their column
        // name.
        return FieldCaptions().Caption(QLatin1String(columnOf(d)));
    }
}

QString TStatDimensions::Expression(TStatDimension d)
{
    return d == TStatDimension::AgeBand ? AgeDate : QLatin1String(columnOf(d));
}

QString TStatDimensions::KeyOf(TStatDimension d, const QVariant &value, const TAgeBands &bands, const QDate &asOf)
{
    if (d == TStatDimension::AgeBand) {
        const int band = bands.BandOf(StatDate(value), asOf);
        // A band is keyed as decimal text, which Label and Less read back with toInt.
        return band < 0 ? QString() : QString::number(band);
    }
    if (d == TStatDimension::BuyYear) {
        const QDateTime date = StatDate(value);
        return date.isValid() ? QString::number(date.date().year()) : QString();
    }
    // Null and empty text both give the empty key, which is why AppendCondition's empty case
    // matches either.
    return value.isNull() ? QString() : value.toString();
}

QString TStatDimensions::Label(TStatDimension d, const QString &key, const TAgeBands &bands)
{
    switch (d) {
    case TStatDimension::AgeBand:
        return bands.Caption(key.isEmpty() ? -1 : key.toInt());
    case TStatDimension::BuyYear:
        return key.isEmpty() ? QStringLiteral("(无日期)") : key + QStringLiteral("年");
    case TStatDimension::Department: {
        if (key.isEmpty())
            return QStringLiteral("(无部门)");
        const QString path = DeptList().PathOf(key);
        // Falls back to the raw code when DeptList knows no path for it.
        return path.isEmpty() ? key : path;
    }
    default:
        return key.isEmpty() ? QStringLiteral("(空)") : key;
    }
}

bool TStatDimensions::Less(TStatDimension d, const QString &a, const QString &b)
{
    // Empty keys sort after every non-empty key, and two empty keys fall through and compare
    // equal.
    if (a.isEmpty() != b.isEmpty())
        return b.isEmpty();
    if (d == TStatDimension::AgeBand || d == TStatDimension::BuyYear)
        return a.toInt() < b.toInt();
    if (d == TStatDimension::Department)
        return a < b;
    // the order of every other list of the program
    std::vector<unsigned char> keyA, keyB;
    // Other keys compare by the program collator's sort keys, using byte-wise vector comparison.
    TCollator::Program().AppendKey(a.toUtf8(), keyA);
    TCollator::Program().AppendKey(b.toUtf8(), keyB);
    return keyA < keyB;
}

void TStatDimensions::AppendCondition(TSqlCriteria &c, TStatDimension d, const RStatKey &key, const TAgeBands &bands,
                                      const QDate &asOf)
{
    const QString column = Expression(d);
    // All, Branch and Exact use the key as given. Only Equals needs the dimension's own
    // translation of the key.
    switch (key.Match) {
    case TStatMatch::All:
        return;
    case TStatMatch::Branch:
        c.StartsWith(column, key.Value);
        return;
    case TStatMatch::Exact:
        c.Equals(column, key.Value);
        return;
    case TStatMatch::Equals:
        break;
    }
    if (d == TStatDimension::AgeBand) {
        bands.AppendCondition(c, column, key.Value.isEmpty() ? -1 : key.Value.toInt(), asOf);
    } else if (d == TStatDimension::BuyYear) {
        if (key.Value.isEmpty()) {
            c.Append(QStringLiteral(" and %1 is null").arg(column));
        } else {
            // A year key becomes a half-open range from the first of January to the same day a
            // year later, the same year KeyOf reads from the date.
            const QDate first(key.Value.toInt(), 1, 1);
            c.OnOrAfter(column, first);
            c.Append(QStringLiteral(" and %1<%2").arg(column, c.Bind(first.addYears(1))));
        }
    } else if (key.Value.isEmpty()) {
        c.Append(QStringLiteral(" and (%1 is null or %1='')").arg(column));
    } else {
        c.Equals(column, key.Value);
    }
}
