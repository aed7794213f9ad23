// The picture of an analysis a case keeps, drawn again from what the case
// file holds (its inputs and named results), without running it again: the
// same picture as when it was computed.
#pragma once

#include <optional>

#include "case/patient_case.h"
#include "picture/display_list.h"

// The worksheet's dissociation analysis: both tasks' panels and the pair,
// from the eight field texts and the kept z scores and deficit percentages
// with their intervals (a case saved before the intervals were kept: no
// picture). Any other analysis: AnalysisPicture of its entry and results.
std::optional<TDisplayList> CaseAnalysisPicture(const TCaseAnalysis& analysis);
