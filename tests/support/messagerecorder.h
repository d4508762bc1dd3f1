#pragma once
#include "data/messagebox.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the message boxes while it lives: records every text shown or asked and
// answers each question with the next of `answers`, or else by `answer`: true chooses OK or
// Yes, false backs out (Cancel, or No where there is no Cancel). Restores the previous boxes
// when destroyed.
class MessageRecorder : public MessageBoxes {
public:
    struct Shown {
        Kind kind;
        QString text;
        bool question;
        Buttons buttons;
    };

    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    Answer Show(Kind kind, Buttons buttons, const QString &text) override;
    // Answers with the next of `choices`, or -1 (closed) when none is left.
    int Choose(Kind kind, const QString &text, const QStringList &choices) override;

    // Just the texts, in the order they appeared.
    QStringList texts() const;
    void clear() { shown.clear(); }

    QList<Shown> shown;
    bool answer = true;
    QList<Answer> answers;
    QList<int> choices;

private:
    MessageBoxes *m_previous;
};
