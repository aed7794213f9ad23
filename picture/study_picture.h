// The picture of a simulation study, built from its named results as
// AnalysisPicture builds the others: each condition's rejection rate against
// its number of controls n, one line per effect size (the conditions alike
// but for n, joined in the order of n), with the Type I error's nominal
// level as a grey line where every condition has the same alpha.
#pragma once

#include <optional>
#include <vector>

#include "catalogue/result_value.h"
#include "picture/display_list.h"

// Values without a "Conditions" group, or with a condition lacking its n or
// rate: no picture.
std::optional<TDisplayList> StudyPicture(const std::vector<TResultValue>& values);
