#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TSqlCriteria;

// What the equipment can be grouped by.
enum class TStatDimension {
    Department,
    ClassA,
    ClassB,
    ClassC,
    ClassD,
    ClassE,
    ClassF,
    Status,
    FinanceType,
    FundSource,
    FixPlace,
    Manufactory,
    AgeBand,
    BuyYear
};

// How a group of one dimension picks its equipment: every one, those whose value equals the key
// (the empty key: no value), a department with everything below it, or a department alone.
enum class TStatMatch { All, Equals, Branch, Exact };

struct RStatKey {
    TStatMatch Match = TStatMatch::All;
    QString Value;
    bool operator==(const RStatKey &) const = default;
};

// The age bands: limits in whole years, ascending, e.g. 1, 3, 5, 10 give "1年以下", "1-3年",
// "3-5年", "5-10年" and "10年以上". The age counts from the date put into service, or from the
// purchase when that is empty, to the as-of date.
class TAgeBands {
public:
    TAgeBands() = default;
    explicit TAgeBands(QList<int> limits);
    // "1,3,5,10" or "1 3 5 10"; throws an information on anything but ascending positive whole
    // years.
    static TAgeBands Parse(const QString &text);
    QString Text() const;
    const QList<int> &Limits() const { return m_limits; }
    int Count() const { return int(m_limits.size()) + 1; }
    QString Caption(int band) const;
    // The band of a date on the as-of date; -1 for no date.
    int BandOf(const QDateTime &date, const QDate &asOf) const;
    // The clause that picks the dates of a band (a time later on the limit's day is after it).
    void AppendCondition(TSqlCriteria &c, const QString &column, int band, const QDate &asOf) const;

private:
    QList<int> m_limits = {1, 3, 5, 10};
};

class TStatDimensions {
public:
    // The groupings the signed-in operator may use (制造厂家 only where he sees the manufacturer).
    static QList<TStatDimension> Available();
    // The classes under their customised captions.
    static QString Caption(TStatDimension d);
    // The expression grouped by.
    static QString Expression(TStatDimension d);
    // The key of a grouped value: the text, or for the dates the band or the year ("" for none).
    static QString KeyOf(TStatDimension d, const QVariant &value, const TAgeBands &bands, const QDate &asOf);
    // The caption of a key in the table and the chart.
    static QString Label(TStatDimension d, const QString &key, const TAgeBands &bands);
    // Orders two keys of a dimension (empty last).
    static bool Less(TStatDimension d, const QString &a, const QString &b);
    // The clause that picks the equipment of a key.
    static void AppendCondition(TSqlCriteria &c, TStatDimension d, const RStatKey &key, const TAgeBands &bands, const QDate &asOf);
};

// A date as the engines hand it back: a date and time, or the embedded engine's text.
QDateTime StatDate(const QVariant &value);
