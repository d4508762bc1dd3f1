/*
 * Hooks the equipment-file features into shared registries in one call. It registers the four
 * equipment editor pages by caption, the derived field ChkAcpt for row checks, cover thumbnails
 * under "图片", and a pair of thumbnail deletions for equipment rows. It also adds this module's
 * equipment card report sets and a picture import command that needs the PictureAdd right.
 */
#include "assetfilemodule.h"
#include "accessorypage.h"
#include "assetfilereport.h"
#include "assetfilesets.h"
#include "assetfilestore.h"
#include "checkuppage.h"
#include "eqifilepage.h"
#include "pictureimportfrm.h"
#include "picturepage.h"

#include "admin/rights.h"
#include "ledger/equipmentrows.h"
#include "ledger/rowcheck.h"
#include "screens/modulewindows.h"
#include "reports/eqicardfields.h"
#include "screens/eqicovers.h"
#include "screens/eqipage.h"

void RegisterAssetFileModule()
{
    EqiPages::Register(QStringLiteral("图片"), [](QWidget *parent) { return new TPicturePage(parent); });
    EqiPages::Register(QStringLiteral("附件"), [](QWidget *parent) { return new TAccessoryPage(parent); });
    EqiPages::Register(QStringLiteral("文件"), [](QWidget *parent) { return new TEqiFilePage(parent); });
    EqiPages::Register(QStringLiteral("验收"), [](QWidget *parent) { return new TCheckupPage(parent); });
    TRowCheck::RegisterDerivedField(QStringLiteral("ChkAcpt"), QStringLiteral("验收记录"));
    TEqiCovers::Instance().Register(QStringLiteral("图片"), CoverThumbs);
    // Both functions are listed under "assetfile": DeleteThumbsOf for given equipment and
    // DeleteAllThumbs for every thumbnail.
    EquipmentRows::Register(QStringLiteral("assetfile"), {&TAssetFileStore::DeleteThumbsOf, &TAssetFileStore::DeleteAllThumbs});
    AddEqiCardSets(QStringLiteral("assetfile"), AssetFileCardSets);
    ModuleWindows::RegisterCommand(QStringLiteral("导入图片..."), Rights::PictureAdd, [](QWidget *main) { TPictureImportFrm::Execute(main); });
}
