// The report, the named results and the table of a simulation study.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/study/simulation_study.h"
#include "result_value.h"

struct TStudyReportInput {
    std::string GridName; // the grid file's name, or "" for a typed grid
    std::uint32_t Seed = 0;
    const std::vector<TStudyCondition>* Conditions = nullptr;
    const std::vector<TStudyConditionResult>* Results = nullptr;
};

// "Type I error" where the null hypothesis holds, else "power".
std::string StudyMeasureName(const TStudyConditionResult& result);

// The report's lines: the study's settings, then each condition with its
// rejection rate and standard error, its interval's coverage and its mean p.
std::vector<std::string> StudyReportLines(const TStudyReportInput& input);

// Each condition's inputs and results as a group named by its number ("1",
// "2" ...), in a group "Conditions".
TResultValue StudyConditionsValue(const TStudyReportInput& input);

// The tidy table: the column names, then one row per condition.
std::vector<std::vector<std::string>> StudyTable(const TStudyReportInput& input);
