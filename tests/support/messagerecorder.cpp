/*
 * Stands in for the program's message boxes: Show and Choose both append to shown, so texts gives
 * plain messages and questions in the order they came, and answers come from the queued lists
 * first.
 */
#include "messagerecorder.h"

MessageRecorder::MessageRecorder() : m_previous(InstalledMessageBoxes()) { InstallMessageBoxes(this); }

MessageRecorder::~MessageRecorder() { InstallMessageBoxes(m_previous); }

MessageBoxes::Answer MessageRecorder::Show(Kind kind, Buttons buttons, const QString &text)
{
    shown.append({kind, text, buttons != Buttons::Ok, buttons});
    // A box with only OK asks nothing, so it never takes an answer from the queue.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case Buttons::OkCancel: return answer ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo: return answer ? Answer::Yes : Answer::No;
    default: return answer ? Answer::Yes : Answer::Cancel;
    }
}

int MessageRecorder::Choose(Kind kind, const QString &text, const QStringList &)
{
    shown.append({kind, text, true, Buttons::Ok});
    return choices.isEmpty() ? -1 : choices.takeFirst();
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out.append(s.text);
    return out;
}
