#pragma once
#include <QtGlobal>

// The object of the program's session (TSession, in the ledger layer) that a layer below it
// reaches through a free function such as Database() or CurrentOperator(): the session owns the
// object and puts it here when it is made. Reaching it before a session exists is a fault of
// the program (the program and the tests make the session first), not of the user.
template <typename T>
class TSessionSlot {
public:
    static void Fill(T *object) { s_object = object; }
    static T &Get(const char *function)
    {
        if (!s_object)
            qFatal("%s: no session has been made yet", function);
        return *s_object;
    }

private:
    static inline T *s_object = nullptr;
};
