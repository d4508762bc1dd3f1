#pragma once
// Everything about equipment records: the record, the captions, the sets and the criteria.
#include "equipmentrec.h"
#include "equipmentset.h"
#include "equipmentwhere.h"
#include "fieldcaptions.h"
