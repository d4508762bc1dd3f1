/*
 * Keeps one notice object for the whole program; signed in means the current operator has a login
 * Id.
 */
#include "signinnotice.h"

#include "admin/operator.h"

TSignInNotice &TSignInNotice::Instance()
{
    static TSignInNotice notice;
    return notice;
}

bool TSignInNotice::SignedIn() { return !CurrentOperator().LoginId().isEmpty(); }

void TSignInNotice::Notify() { Q_EMIT signedIn(); }
