// The picture of an analysis a case keeps, drawn again from what the case
// file holds (its inputs and named results), without running it again: the
// same picture as when it was computed.
#pragma once

#include <optional>

#include "case/patient_case.h"
#include "picture/display_list.h"

// The picture of the analysis's entry (TAnalysisEntry::Picture) from its
// kept inputs and results; none for an entry that draws none, one the
// program does not know, or results that lack what the picture needs (a
// worksheet analysis kept before its intervals were).
std::optional<TDisplayList> CaseAnalysisPicture(const TCaseAnalysis& analysis);
