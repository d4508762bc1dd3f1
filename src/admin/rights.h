#pragma once
#include <QList>
#include <QString>

// One right an operator can be granted: its stored number and its caption in the operator editor.
struct TRight {
    int Number;
    QString Caption;
};

// Every right in the order the operator editor lists them. The numbers are stored in the
// database and never change.
const QList<TRight> &RightsList();

// A rights text is ",N," for every granted right, in the order given: rights 102 and 103
// give ",102,,103,".
QString JoinRights(const QList<int> &numbers);
// Right N is held when ",N," occurs anywhere in the text.
bool RightsHold(const QString &rights, int number);

// Whether the signed-in operator holds the right ("sa" holds every right).
bool HasRight(int right);
// Shows the rights message and ends the command with a silent abort (EAbort) unless the
// signed-in operator holds the right.
void CheckRight(int right);
