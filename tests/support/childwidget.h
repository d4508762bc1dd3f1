#pragma once
#include <QObject>
#include <QString>

// The named child of a window; a missing one ends the test at once with its name.
template <typename T>
T *Child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("child %s is missing", name);
    return found;
}
