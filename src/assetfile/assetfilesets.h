#pragma once
#include "assetfilerecs.h"

#include "data/queryset.h"

#include <QHash>
#include <array>

// The accessories of one equipment, in the order stored.
class TAccessorySet : public TQuerySet {
public:
    explicit TAccessorySet(TDatabase &db = Database());
    void OpenFor(int eqiId);
    RAccessory Current() const;

    TField *IdFld, *EqiIdFld, *AccNameFld, *PartNoFld, *AccClassFld, *QuantityFld, *UnitFld, *RemarkFld;
    std::array<TField *, 3> StrFld, FloatFld;
};

// The acceptance checks of one equipment, the newest first.
class TCheckupSet : public TQuerySet {
public:
    explicit TCheckupSet(TDatabase &db = Database());
    void OpenFor(int eqiId);
    RCheckup Current() const;

    TField *IdFld, *EqiIdFld, *CheckDateFld, *ChkAcptFld, *CheckmanFld, *SanctionmanFld, *RemarkFld;
};

// The pictures of one equipment with their small copies, never their images.
class TPictureSet : public TQuerySet {
public:
    explicit TPictureSet(TDatabase &db = Database());
    void OpenFor(int eqiId);
    RPicture Current() const;

    TField *IdFld, *EqiIdFld, *TitleFld, *NoteFld, *IsCoverFld, *ThumbFld;
};

// The documents of one equipment, its own and those it shares, without their bytes.
class TEqiFileSet : public TQuerySet {
public:
    explicit TEqiFileSet(TDatabase &db = Database());
    void OpenFor(int eqiId);
    REqiFile Current() const;

    TField *IdFld, *EqiIdFld, *TitleFld, *SourceFld, *NoteFld, *AddTimeFld;
};

// The stored small copies of the covers of the equipment asked for, by equipment Id, in one
// read by the equipment's index; none on a database before the upgrade that added covers.
QHash<int, QByteArray> CoverThumbs(const QList<int> &eqiIds);

// The equipment's acceptance state as stored.
QString StoredAcceptance(int eqiId);

// The stored document of the Id, without its bytes; false when there is none.
bool FindEqiFile(int fileId, REqiFile &rec);

// The caption the options window gives an accessory's spare field (0..2 text, 3..5 number).
QString AccessoryFieldCaption(int index);
