#pragma once
class TDatabase;

// Whether the connected database can only be read: a file the engine opened for reading only
// (its mode, a read-only medium) or in a folder where the engine cannot write its journal, a
// server database or session that is read-only. False when not connected.
bool DatabaseIsReadOnly(TDatabase &db);
