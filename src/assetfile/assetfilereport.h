#pragma once
#include "reports/eqicardfields.h"

#include <memory>
#include <vector>

// The equipment file as the equipment card prints it, under the numbers of EqiCardSet: d2 the
// cover (Title, Image: none or one row), d3 the accessories, d4 the acceptance checks (newest
// first), d5 the moves, d6 the repairs (each in date order, with their table's columns), d7 the
// pictures (Title, Note, IsCover, Image). Images are decoded no larger than print needs. A
// database before the upgrade gives no pictures.
std::vector<TEqiCardSet> AssetFileCardSets(int equipmentId);
