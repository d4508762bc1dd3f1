#pragma once

// The keys of table keyvalue, one row each.
namespace KeyValueKey {
enum : int {
    FeedbackPrompt = 0,  // ask for feedback when the program closes
    DailyTipPrompt = 1,  // show the daily tip at start
    GetStartPrompt = 2,
    ExportFields = 3,    // the export's last field selection
    ImportColumns = 4,   // the import's last column mapping
    SchemaVersion = 5,   // the version of the database's tables (none: the first)
    ShippedTemplates = 6, // the shipped report templates have been put in once
    DueListTemplate = 7,  // the due list's shipped template has been put in once
    AuditTemplates = 8,  // the log's shipped list template has been put in once
    DeprTemplates = 9,   // the depreciation's shipped templates have been put in once
    StatisticsTemplates = 10, // the statistics' shipped template has been put in once
    StockTakeTemplates = 11, // the stock-take's templates have been put into a database shipped before them
    PartTemplates = 12,  // the spare parts' shipped templates have been put in once
    EquipmentFileTemplate = 13, // the equipment file's template with plans and parts has been put in once
    PartUseTemplates = 14, // the spare parts' 领用 templates have been put in once
    PartStockTemplate = 15, // the spare parts list's template with the stock's value has been put in once
    EquipmentFileHeadings = 16, // the equipment file's template keeping headings with their rows has been put in once
    EquipmentLabelsWrap = 17, // the label template wrapping long names beside the code has been put in once
};
}
