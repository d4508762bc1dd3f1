#pragma once

// The rows of table options by name. A row is addressed by its position in key order and holds
// a drop-down list (one entry per line) or a single field caption; the positions are stored in
// every database and never change. Positions 2 and 51 to 54 are not used.
namespace OptionList {
inline constexpr int AcceptanceStates = 0; // 验收状态
inline constexpr int Conditions = 1;       // 设备状况
inline constexpr int People = 3;           // 经手人
inline constexpr int RepairClasses = 4;    // 维修级别
inline constexpr int DocumentKinds = 5;    // 资料类别
// the lists of the six class fields; their captions follow at ClassCaptions
inline constexpr int ClassLists = 6;
inline constexpr int ClassCaptions = 12;
inline constexpr int ClassCount = 6;
inline constexpr int EquipmentNames = 18;  // 设备名称
inline constexpr int FundSources = 19;     // 资金来源
inline constexpr int PartNos = 20;         // 型号规格
inline constexpr int RepairFactories = 21; // 维修厂家
inline constexpr int Manufacturers = 22;   // 制造厂家
inline constexpr int Units = 23;           // 单位
inline constexpr int Places = 24;          // 安装地点
// captions of the equipment's spare columns: six text, nine number, three date
inline constexpr int StrCaptions = 25;
inline constexpr int FloatCaptions = 31;
inline constexpr int DateCaptions = 40;
// captions of the accessories' spare columns: three text, three number
inline constexpr int AccStrCaptions = 43;
inline constexpr int AccessoryKinds = 46;  // 附件.分类
inline constexpr int AccFloatCaptions = 47;
inline constexpr int PartStates = 50;      // 备件.状态
// captions of the spare parts' nine spare columns: four text, then five number
inline constexpr int PartStrCaptions = 55;
inline constexpr int PartFloatCaptions = 59;
inline constexpr int PartKinds = 64;       // 备件.分类
// rows a complete table of the first version holds
inline constexpr int Count = 65;
// added by the upgrade that brings the plans
inline constexpr int PlanKinds = 65;       // 计划.类别
inline constexpr int PlanResults = 66;     // 计划.结果
} // namespace OptionList
