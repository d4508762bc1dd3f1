#include "messagerecorder.h"

MessageRecorder::MessageRecorder() : m_previous(InstalledMessageBoxes()) { InstallMessageBoxes(this); }

MessageRecorder::~MessageRecorder() { InstallMessageBoxes(m_previous); }

void MessageRecorder::show(Kind kind, const QString &text) { shown.append({kind, text, false}); }

bool MessageRecorder::ask(Kind kind, const QString &text)
{
    shown.append({kind, text, true});
    return answer;
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out.append(s.text);
    return out;
}
