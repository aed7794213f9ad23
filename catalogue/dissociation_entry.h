// The worksheet's analysis as a catalogue entry, built around the core that
// computes it, so that the desktop's worksheet runs exactly this entry (its
// checks, its report, its results) whatever core it is given.
#pragma once

#include <functional>

#include "analysis/case_types.h"
#include "analysis/shared/run_context.h"
#include "analysis_catalogue.h"

// What computes the dissociation's results from its checked inputs:
// RunCaseAnalysis in the catalogue's entry; the worksheet's tests give a
// stand-in.
using TCaseAnalysisCore = std::function<TCaseResults(const TCaseInputs&, const TRunContext&)>;

// The entry the catalogue lists (DissociationEntry()), its results computed
// by core.
TAnalysisEntry DissociationEntry(TCaseAnalysisCore core);
