#pragma once
#include <QString>
#include <QStringList>

// Rendering a template into a PDF or a Word document without any window, for automation:
// "--report ID|FILE.fr3 [--group N] [--id N] --pdf OUT.pdf|--rtf OUT.rtf" (or both). A stored template (by Id) prints
// the data of its own group, a file the data of --group (1 when not given): for the lists
// (1, 100, 101) every row with blank criteria, for one equipment (114) the equipment --id
// names, for the blank forms (115, 116) none, for a module's group what the module registered
// (reportgroupdata.h). The database must be connected.
class TReportCommand {
public:
    QString Report;
    int Group = -1;
    int Id = 0;
    QString Pdf;
    QString Rtf;

    // Throws Exception with a message for a missing or malformed argument.
    static TReportCommand Parse(const QStringList &arguments);
    // Writes the PDF and the RTF asked for; returns the number of pages. Throws Exception with a message for a bad
    // template, Id or path.
    int Run() const;
};
