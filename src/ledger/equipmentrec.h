#pragma once
#include <QString>
#include <QVariant>

// One equipment carried between the list, the editor and the sub-ledger windows. A null
// variant means the column is empty.
struct REquipment {
    int Id = 0;
    QString Code;
    QString EqiName;
    QString PartNo;
    QString MainCode;
    QVariant DurableYears;
    QVariant Weight;
    QVariant Power;
    QVariant Jcoefficient;
    QVariant Dcoefficient;
    QVariant Rcoefficient;
    QString ClassA;
    QString ClassB;
    QString ClassC;
    QString ClassD;
    QString ClassE;
    QString ClassF;
    QVariant BuyDate;
    QString ChkAcpt;
    QString Status;
    QString UseDeptId;
    QString UseDeptName;
    QString UseDeptPath;
    QString FixPlace;
    QString Manufactory;
    QVariant FactoryDate;
    QString FactoryCode;
    QVariant UseDate;
    QString FundSource;
    QString Functionary;
    QVariant OriginalValue;
    QString Remark;
    QString FinanceType;
    QString DepreciationYears;
    QString Str1;
    QString Str2;
    QString Str3;
    QString Str4;
    QString Str5;
    QString Str6;
    QVariant Float1;
    QVariant Float2;
    QVariant Float3;
    QVariant Float4;
    QVariant Float5;
    QVariant Float6;
    QVariant Float7;
    QVariant Float8;
    QVariant Float9;
    QVariant Date1;
    QVariant Date2;
    QVariant Date3;
    QVariant AddTime;
};

// Id 0, every text empty, every number and date null.
inline void ClearEquipment(REquipment &rec) { rec = REquipment(); }
