#pragma once
#include <QObject>

// News of sign-ins for the windows that list ledger data: a list must not be read before an
// operator has signed in, and must be read again when another operator signs in, because the
// operator's code prefix and department condition decide what the list may hold.
class TSignInNotice : public QObject {
    Q_OBJECT
public:
    static TSignInNotice &Instance();
    // Whether an operator has signed in since the program started.
    static bool SignedIn();
    // Called after each successful sign-in, once the operator's data rights are loaded.
    void Notify();

Q_SIGNALS:
    void signedIn();
};
