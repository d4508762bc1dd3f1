#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

// One line of a hand-held terminal's file: the code as read, and when and where the terminal
// read it when the line says so.
struct RScanLine {
    QString Text;
    QDateTime Time; // invalid: the line gives none
    QString Place;
};

// A terminal's file of scans: one code a line, or "code,time,place" (time and place may be
// left out). A line that does not fit (a time that is not one, more fields) is kept whole as
// its code, to be shown as unknown; blank lines are skipped.
class TScanFile {
public:
    // Reads the file in UTF-8, UTF-16 or code page 936; throws for the user when it cannot.
    static std::vector<RScanLine> Read(const QString &fileName);
    static std::vector<RScanLine> Parse(const QString &text);
};
