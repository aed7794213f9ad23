// Recompute: every analysis of a case run again from the inputs and options
// it keeps, and each one's new numbers compared with the ones the case holds,
// so that a case opened in a newer version of the program says whether any
// of its results would now come out otherwise.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "case/patient_case.h"

class TRunContext;

// One analysis run again.
struct TRecomputed {
    std::string Description; // the analysis with its choices, as its header names it
    std::string Time;        // when it was first run
    bool Changed = false;    // a number (or, for a form's analysis, a report line) differs
    std::string Problem;     // not run again: why; empty when it ran
};

// True when every value kept holds the same in rerun, matched by name (a
// group's members by their group's name and their own): the same number,
// whole number, interval, yes/no or text, to the last bit. The program's
// version, which a newer program writes otherwise, is left out; values that
// only rerun has are new and change nothing kept.
bool SameResults(const std::vector<TResultValue>& kept, const std::vector<TResultValue>& rerun);

// Runs each analysis of patient_case again through the catalogue, in order,
// with context's cancel flag (ERunCancelled when it is set). A form's analysis
// has changed when its numbers or its report lines differ; the worksheet's
// report carries the worksheet's captions and notes, so its numbers alone
// are compared.
std::vector<TRecomputed> RecomputeCase(const TPatientCase& patient_case,
                                       const TRunContext& context);

// The message that sums up a recompute: every analysis the same, or the
// analyses whose numbers changed by name and time, and those that could not
// be run again with the reason.
QString RecomputeSummary(const std::vector<TRecomputed>& recomputed);
