// The dissociation criteria: a strong dissociation, a dissociation that is
// putatively classical, or neither.
#pragma once

#include "analysis/case_types.h"

// Strong: deficits on both tasks and a significant difference; classical:
// a deficit on exactly one task and a significant difference. The difference
// is significant when the BSDT p is below 0.05 and, under the combined
// criteria, the RSDT two-tailed p as well (rsdt_p is ignored under
// coBayesian). Equality with 0.05 is not significant.
TDissociationClass ClassifyDissociation(TCriteriaOption option, bool deficit_x, bool deficit_y,
                                        double bsdt_p, long double rsdt_p);

// The value's name as the records of the command line print it: "dcStrong",
// "dcClassical" or "dcNone".
const char* ClassificationName(TDissociationClass classification);
