#pragma once
#include "dialect.h"

#include <vector>

// The rows a new ledger database starts with, the same on every engine; each engine's dialect
// writes their insert statements.
const std::vector<TStartingRow> &StartingRows();
