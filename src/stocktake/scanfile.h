#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// One line of a hand-held terminal's file: the code as read, and when and where the terminal
// read it when the line says so.
struct RScanLine {
    QString Text;
    QDateTime Time; // invalid: the line gives none
    QString Place;
};

// A terminal's file of scans: one code a line, or "code,time,place" (time and place may be
// left out). A line ends with LF, CR LF or a lone CR. A line that does not fit (a time that is
// not one, more fields) is kept whole as its code, to be shown as unknown; blank lines are
// skipped.
//
// Memory: the file's bytes, its text (twice the bytes) and about half a kilobyte for every
// scan counted, stored and shown; the line limit keeps that under 600 MB for any file.
class TScanFile {
public:
    // Larger files are refused before they are read.
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;
    // More lines than this are refused before any is taken (a terminal holds a day's scans,
    // tens of thousands); above AskLines the user is asked first.
    static constexpr qsizetype MaxLines = 1000000;
    static constexpr qsizetype AskLines = 100000;

    // The text of a file in UTF-8, UTF-16 with its mark or code page 936. A file that is no such
    // text (missing, not a regular file, empty, too large, binary, another encoding) is refused
    // with a plain message naming the file and what is wrong.
    static QString ReadText(const QString &fileName);
    static qsizetype CountLines(QStringView text);
    // ReadText, the line limit, Parse; a file without a code is refused as well. Above AskLines,
    // confirm is asked first with the number of lines: false ends the import silently.
    static std::vector<RScanLine> Read(const QString &fileName, const std::function<bool(qsizetype lines)> &confirm = {});
    static std::vector<RScanLine> Parse(QStringView text);
};
