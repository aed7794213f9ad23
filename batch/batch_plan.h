// What a batch of one catalogue entry holds for every row: the entry, its
// options, matrices and raw control data given once on the command line, and
// the values of fields given once rather than as columns of the file.
//
// A row's values come from the file's columns, named by the entry's field
// keys ("ControlMean", "PatientScore"); a group instance's field is named by
// the group, the instance's number from 1 and the field's key
// ("Predictor1Mean", "Predictor2Value", "Task3Score"; with raw control data
// "Task3Column" names the instance's column of the controls file). Any of
// these may instead be given once for every row ("ControlMean=100"), but not
// both ways.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

struct TBatchPlan {
    const TAnalysisEntry* Entry = nullptr;
    // The options, matrices and control data of every row's request (its
    // fields and groups are left empty).
    TAnalysisRequest Given;
    // Values given once, by column name.
    std::map<std::string, std::string> Values;
};

// Where a column's text goes in a row's request.
struct TBatchTarget {
    std::string Group;     // empty: an entry's field
    std::size_t Index = 0; // the group instance, from 0
    std::string Key;       // the field's key (or GroupColumnKey)
};

// The column name of a group instance's field: the group's key with a
// capital, the instance's number from 1, the field's key ("Predictor1Value").
std::string GroupColumnName(const TCatalogueGroup& group, std::size_t index,
                            const std::string& key);

// The target of name in the plan's entry, or false when the entry has no
// such field. With raw control data a group instance's column is named by
// GroupColumnKey; the fields that the controls' summaries give are no target.
bool BatchTargetOf(const TBatchPlan& plan, const std::string& name, TBatchTarget& target);

// Whether name is a value that the plan's raw control data give (a control
// mean with --controls), so that the file or --value may not give it.
bool GivenByControls(const TBatchPlan& plan, const std::string& name);

// The names a plan requires as columns or given values, every group with
// instances numbered 1 to count (the highest number that names has for it).
// Every name in names must be a target (see BatchTargetOf). Returns the
// required names in the entry's order: its fields, then each group's
// instances.
std::vector<std::string> RequiredBatchNames(const TBatchPlan& plan,
                                            const std::vector<std::string>& names);

// "ControlMean=100" into its name and text; false with a message when the
// text has no "=" or names nothing the plan's entry takes.
bool ReadGivenValue(const TBatchPlan& plan, const std::string& text, std::string& name,
                    std::string& value, std::string& error);

// Whether entry can run in a batch: every entry but the power analyses.
bool BatchRunsEntry(const TAnalysisEntry& entry);
