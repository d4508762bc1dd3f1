#pragma once
#include <QString>

// Value of one key of an OLE DB style connection string ("Key=Value;Key2=Value2"). The first
// occurrence of the key wins and matching is case-sensitive; a value that is the last item
// and has no ";" after it, or a key that does not occur, gives an empty text.
QString ConnStrValue(const QString &connStr, const QString &key);
