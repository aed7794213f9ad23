// The results of a catalogue analysis as one JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalogue/result_value.h"

// Each value under its key, in order: numbers as JSON numbers that read back
// to the same double, whole numbers as integers, intervals as [lo, hi],
// groups as objects. A number that is not finite (which no analysis returns)
// is written as null.
nlohmann::ordered_json ResultValuesJson(const std::vector<TResultValue>& values);

// ResultValuesJson printed as the command line prints it: indented by two,
// with a newline at the end. A text that is not UTF-8 (a file name on Linux
// may be any bytes) has its stray bytes written as U+FFFD instead of
// stopping the program, as the batch's JSON does.
std::string ResultValuesJsonText(const std::vector<TResultValue>& values);
