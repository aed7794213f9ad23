// The checks of an entry's repeatable groups of fields (a covariate's mean,
// SD and the patient's value) and of its matrices (the correlations of the
// tasks and the covariates), after its own fields and the control data.
//
// A group instance's fields are checked as the entry's fields are, each
// captioned with its instance ("Covariate 2, mean of the control sample:").
// With raw control data, an instance names its column of the controls file
// by the text "Column"; the columns are summarized with the task columns (a
// row missing any of them is left out), the summaries replace the instance's
// fields marked FromControls, and the summaries' correlations replace the
// matrix.
//
// A matrix's order is the number of standard deviations among the entry's
// fields (its tasks) plus the group's instances; a field checked as a
// correlation must equal the matrix's entry for the first two tasks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis_catalogue.h"

struct TControlSummary; // analysis/shared/control_data.h

// The instance's text that names its column of the controls file.
inline constexpr const char* GroupColumnKey = "Column";

// The controls file's columns that the request's group instances name, in
// order; none without raw control data.
std::vector<std::string> GroupControlColumns(const TAnalysisEntry& entry,
                                             const TAnalysisRequest& request);

// The fewest complete rows the controls file must hold: 3, and one more for
// each covariate (so that the tests with covariates keep residual degrees
// of freedom); a profile's tasks and a regression's predictors leave the
// count to the analysis.
std::size_t MinimumControlRows(const TAnalysisEntry& entry, const TAnalysisRequest& request);

// A group instance's field as every door checks it: captioned in messages
// with the group and the instance's number ("Covariate 2, mean of the
// control sample:"), keyed by the group. index from 0.
TCatalogueField InstanceField(const TCatalogueGroup& group, std::size_t index,
                              const TCatalogueField& field);

// Checks the request's groups and matrices and puts their values into
// checked (Groups, GroupNames, Matrices, MatrixNames). summary: the control
// data's summaries of the task columns then GroupControlColumns, or nullptr
// without raw control data. Returns the first refusal.
TRefusal CheckGroupsAndMatrices(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                const TControlSummary* summary, TCheckedRequest& checked);
