#pragma once
#include "depreciationschedule.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDatabase;

namespace DeprMethod {
// The names of the methods by number, the first (None) empty.
QStringList Names();
}

// The defaults of one finance category (table deprclass).
struct RDeprClass {
    QString FinanceType;
    int Method = DeprMethod::None;
    double ResidualRate = 0; // percent
    int LifeMonths = 0;
};

// One equipment's own terms (table eqidepr); a null value takes the category's.
struct REqiDepr {
    int EqiId = 0;
    QVariant Method;
    QVariant ResidualRate;
    QVariant LifeMonths;
    QVariant TotalWork;
    QVariant OpeningAccum;
    QVariant OpeningPeriod;
    QVariant DisposedPeriod;
};

// What the equipment row itself says about its depreciation.
struct REqiDeprFacts {
    int EqiId = 0;
    double OriginalValue = 0;
    QDate UseDate;
    QDate BuyDate;
    QString DepreciationYears;
    QString FinanceType;
};

// The terms of every equipment: its own row, else its category's defaults.
class TDeprTermsBook {
public:
    // Reads deprclass and eqidepr.
    void Load(TDatabase &db);
    void SetClasses(const QList<RDeprClass> &classes);
    void SetEquipmentTerms(const QList<REqiDepr> &terms);

    RDeprTerms Resolve(const REqiDeprFacts &facts) const;
    const QHash<QString, RDeprClass> &Classes() const { return m_classes; }
    const REqiDepr *OwnTerms(int eqiId) const;

    // The finance categories the equipment name, blank ones left out.
    static QStringList FinanceTypesInUse(TDatabase &db);
    // "10", "10年", "2.5": years written in the equipment's text column; 0 when none
    static int LifeMonthsOf(const QString &depreciationYears);
    // A number as a clerk writes one: digits with a decimal point at most, no sign and no
    // exponent ("1e3" is not a thousand years, "-5" no rate); false for anything else.
    static bool ReadPlainNumber(QStringView text, double &value);

private:
    QHash<QString, RDeprClass> m_classes;
    QHash<int, REqiDepr> m_own;
};
