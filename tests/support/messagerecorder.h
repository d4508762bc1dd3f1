#pragma once
#include "data/zwlib.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the message boxes while it lives: records every text shown or asked and
// answers questions with `answer`. Restores the previous boxes when destroyed.
class MessageRecorder : public MessageBoxes {
public:
    struct Shown {
        Kind kind;
        QString text;
        bool question;
    };

    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void show(Kind kind, const QString &text) override;
    bool ask(Kind kind, const QString &text) override;

    // Just the texts, in the order they appeared.
    QStringList texts() const;
    void clear() { shown.clear(); }

    QList<Shown> shown;
    bool answer = true;

private:
    MessageBoxes *m_previous;
};
