// The results of a catalogue analysis as one JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "catalogue/result_value.h"

// Each value under its key, in order: numbers as JSON numbers that read back
// to the same double, whole numbers as integers, intervals as [lo, hi],
// groups as objects. A number that is not finite (which no analysis returns)
// is written as null.
nlohmann::ordered_json ResultValuesJson(const std::vector<TResultValue>& values);
