#pragma once
#include "data/clientdataset.h"
#include "data/queryset.h"
#include "eqicolumns.h"
#include "rowcheck.h"

#include <vector>

// One move (transfer) with the columns of its equipment. Departments are kept as full names,
// so a move keeps its wording when a department is renamed later.
struct RMove : REqiColumns {
    int Id = 0;
    int EqiId = 0;
    QVariant MoveDate;
    QString MoveReason;
    QString FormerDept;
    QString CurrentDept;
    QString FormerPlace;
    QString CurrentPlace;
    QString FormerOpman;
    QString CurrentOpman;
    QString Sanctionman;
    QString Remark;
};

// A new move of an equipment: it starts where the equipment is now.
RMove NewMove(const REquipment &eqi);

// One row of move criteria; an empty text or a null value sets no criterion.
class TMoveWhere : public TCustomWhere {
public:
    TMoveWhere();
    // The "contains" criteria, each named after its column of move, in search order.
    const std::vector<TField *> &TextCriteria() const { return m_texts; }

    TField *IdFld;
    TField *EqiIdFld;
    TField *MoveDate1Fld;
    TField *MoveDate2Fld;
    TField *MoveReasonFld;
    TField *FormerDeptFld;
    TField *CurrentDeptFld;
    TField *FormerPlaceFld;
    TField *CurrentPlaceFld;
    TField *FormerOpmanFld;
    TField *CurrentOpmanFld;
    TField *SanctionmanFld;
    TField *RemarkFld;

private:
    std::vector<TField *> m_texts;
};

// The moves, each joined with its equipment, in the order they were recorded.
class TMoveSet : public TQuerySet {
public:
    static inline const QString TableName = QStringLiteral("move");

    explicit TMoveSet(TDatabase &db = Database());

    void Search(const TMoveWhere &where);
    void GetRec(RMove &rec) const;
    void SetRec(const RMove &rec);
    bool SaveCurrent();
    // A stored record is written, or deleted, only once it passes the check (ERowConflict
    // otherwise).
    bool SaveRec(RMove &rec, const TStoredCheck &check = {});
    bool DeleteCurrent(const TStoredCheck &check = {});
    static bool DeleteRec(const RMove &rec, TDatabase &db = Database(), const TStoredCheck &check = {});
    static bool FindRec(int id, RMove &rec, TDatabase &db = Database());

    TEqiColumnFields Eqi;
    TField *IdFld;
    TField *EqiIdFld;
    TField *MoveDateFld;
    TField *MoveReasonFld;
    TField *FormerDeptFld;
    TField *CurrentDeptFld;
    TField *FormerPlaceFld;
    TField *CurrentPlaceFld;
    TField *FormerOpmanFld;
    TField *CurrentOpmanFld;
    TField *SanctionmanFld;
    TField *RemarkFld;
    TField *FormerStr1Fld;
    TField *CurrentStr1Fld;

private:
    bool saveCurrent(const TStoredCheck &check);
};
