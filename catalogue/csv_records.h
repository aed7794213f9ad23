// The CSV reader of the controls' raw scores, for the front ends beyond the
// catalogue (the batch reads its cases with it).
#pragma once

#include "analysis/shared/csv_reader.h"
