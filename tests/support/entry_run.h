// A catalogue entry run as a front-end runs it: the fields, options, the
// first group's instances and a correlation matrix as typed, through
// RunAnalysis; and its named results looked up by key ("Df") or by a path
// into an object ("Inputs.RowsLeftOut").
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

using TEntryTexts = std::map<std::string, std::string>;

struct TEntryRun {
    std::string Entry;
    TEntryTexts Fields;
    TEntryTexts Options;
    std::vector<TEntryTexts> Group; // the entry's first group
    std::string Matrix;             // the "correlations" matrix, from "r.csv"
};

inline TAnalysisOutcome RunEntry(const TEntryRun& run) {
    const TAnalysisEntry& entry = *FindAnalysis(run.Entry);
    TAnalysisRequest request;
    request.FieldTexts = run.Fields;
    request.OptionTexts = run.Options;
    if (!run.Group.empty()) {
        request.GroupTexts[entry.Groups.front().Key] = run.Group;
    }
    if (!run.Matrix.empty()) {
        request.MatrixTexts["correlations"] = run.Matrix;
        request.MatrixNames["correlations"] = "r.csv";
    }
    return RunAnalysis(entry, request);
}

// The result at path; a failure of the test, and an empty value, when there
// is none.
inline const TResultValue& Result(const TAnalysisOutcome& outcome, const std::string& path) {
    const std::vector<TResultValue>* values = &outcome.Values;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        const TResultValue* found = FindResult(*values, path.substr(start, dot - start));
        if (found == nullptr) {
            ADD_FAILURE() << "no result " << path;
            static const TResultValue none;
            return none;
        }
        if (dot == std::string::npos) {
            return *found;
        }
        values = &found->Members;
        start = dot + 1;
    }
}

// A number or whole number at path, as a double.
inline double Number(const TAnalysisOutcome& outcome, const std::string& path) {
    const TResultValue& found = Result(outcome, path);
    return found.Kind == TResultKind::Integer ? static_cast<double>(found.Integer) : found.Number;
}
