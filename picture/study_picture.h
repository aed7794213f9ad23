// The picture of a simulation study, drawn from the data its entry gives:
// each condition's rejection rate against
// its number of controls n, one line per effect size (the conditions alike
// but for n, joined in the order of n), with the Type I error's nominal
// level as a grey line where every condition has the same alpha.
#pragma once

#include "catalogue/picture_data.h"
#include "picture/display_list.h"

// data holds at least one condition, each with a finite n and a rate in
// [0, 1].
TDisplayList StudyPicture(const TStudyPicture& data);
