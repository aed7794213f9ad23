// A patient's case: one patient in one session. It holds who the patient is
// (an identifier the clinician chooses), the date of the session, the
// clinician's notes, and every analysis run for the case with its inputs, its
// results and its report exactly as shown.
#pragma once

#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

// One analysis of a case, as it was run and shown.
struct TCaseAnalysis {
    std::string Entry;       // the catalogue entry's name, e.g. "difference"
    std::string Source;      // where it was run: "worksheet" or "form"
    std::string Description; // the analysis with its choices, as the header names it
    std::string Time;        // local time of the analysis, "YYYY-MM-DDTHH:MM:SS"
    std::string ProgramVersion;
    std::string Header;                // the header line shown above the report
    TAnalysisRequest Inputs;           // the texts as typed and the options' values
    std::vector<std::string> Notes;    // the worksheet's notes at Compute (the worksheet only)
    std::vector<TResultValue> Results; // the named results, in order
    std::vector<std::string> Report;   // the report's lines, without the header
};

struct TPatientCase {
    std::string Identifier;  // free text; required before the first analysis
    std::string SessionDate; // "YYYY-MM-DD"
    std::string Notes;       // the clinician's notes, any number of lines
    std::vector<TCaseAnalysis> Analyses;

    // True when nothing has been entered: no identifier, no notes, no analysis.
    bool Empty() const { return Identifier.empty() && Notes.empty() && Analyses.empty(); }
};
