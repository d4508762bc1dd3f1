#pragma once
#include <QList>
#include <QString>

// The rights by name. The numbers are stored in operators' rights texts and never change;
// RightsList() gives their captions and the order the operator editor lists them in.
namespace Rights {
inline constexpr int EquipmentAdd = 118;
inline constexpr int EquipmentEdit = 119;
inline constexpr int EquipmentDelete = 120;
inline constexpr int EquipmentImport = 121;
inline constexpr int PictureAdd = 113;
inline constexpr int PictureDelete = 112;
inline constexpr int PictureEdit = 114;
inline constexpr int AttachmentAdd = 115;
inline constexpr int AttachmentEdit = 116;
inline constexpr int AttachmentDelete = 117;
inline constexpr int Moves = 102;
inline constexpr int Repairs = 103;
inline constexpr int Acceptance = 104;
inline constexpr int Documents = 105;
inline constexpr int Options = 107;
inline constexpr int Departments = 108;
inline constexpr int Statistics = 109;
inline constexpr int StockTake = 125;
inline constexpr int ClearData = 0;
inline constexpr int Backup = 9;
// listed with the caption of Options but tested by no command
inline constexpr int OptionsOld = 1;
inline constexpr int DocumentMenu = 7;
inline constexpr int Company = 10000;
inline constexpr int Operators = 100001;
inline constexpr int Print = 10002;
inline constexpr int PrintDesign = 10003;
inline constexpr int ExportGrid = 10004;
inline constexpr int PickColumns = 10008;
inline constexpr int SaveLayout = 10006;
// listed with the caption of Backup but tested by no command
inline constexpr int BackupOld = 10005;
inline constexpr int ToolsMenu = 10007;
inline constexpr int AuditLog = 122;
// posting, closing and undoing depreciation, and its settings
inline constexpr int Depreciation = 123;
// editing the calibration and maintenance plans and recording their completions
inline constexpr int Plans = 124;
inline constexpr int Parts = 126;
// not a right: a command that anyone may run
inline constexpr int None = -1;
} // namespace Rights

// One right an operator can be granted: its stored number and its caption in the operator editor.
struct TRight {
    int Number;
    QString Caption;
};

// Every right in the order the operator editor lists them. The numbers are stored in the
// database and never change.
const QList<TRight> &RightsList();

// A rights text is ",N," for every granted right, in the order given: rights 102 and 103
// give ",102,,103,".
QString JoinRights(const QList<int> &numbers);
// Right N is held when ",N," occurs anywhere in the text.
bool RightsHold(const QString &rights, int number);
// The two texts grant the same rights, in whatever order.
bool SameRights(const QString &a, const QString &b);

// Whether the signed-in operator holds the right ("sa" holds every right).
bool HasRight(int right);
// Ends the command with ENoRight, whose rights message the command route shows, unless the
// signed-in operator holds the right.
void CheckRight(int right);
