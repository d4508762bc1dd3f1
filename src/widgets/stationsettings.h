#pragma once
#include <QString>
#include <functional>

class QSplitter;

// What this workstation keeps for itself, such as how a window divides its space, in the
// program's settings file of the workstation; the program gives the store at start-up. Without
// one (a window made on its own), values read as never kept and nothing is written.
namespace StationSettings {
using TRead = std::function<QString(const QString &section, const QString &key)>;
using TWrite = std::function<void(const QString &section, const QString &key, const QString &value)>;
void SetStore(TRead read, TWrite write);
QString Read(const QString &section, const QString &key);
void Write(const QString &section, const QString &key, const QString &value);

// The splitter opens with its first part at FirstShare (0 to 1) of its length, or at the share
// the user left it at when the window last closed on this workstation, kept under Key.
void KeepSplitterShare(QSplitter *splitter, const QString &key, double firstShare);
} // namespace StationSettings
