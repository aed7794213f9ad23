// The catalogue's entries, one per analysis, and the options they share.
#pragma once

#include <string>
#include <vector>

#include "analysis/difference/difference_analysis.h"
#include "analysis/shared/test_alternative.h"
#include "analysis_catalogue.h"

TAnalysisEntry DissociationEntry();
TAnalysisEntry DeficitEntry();
TAnalysisEntry DifferenceEntry();
TAnalysisEntry DeficitCovariatesEntry();
TAnalysisEntry DifferenceCovariatesEntry();
TAnalysisEntry PowerDeficitEntry();
TAnalysisEntry PowerDifferenceEntry();
TAnalysisEntry RegressionEntry();
TAnalysisEntry RegressionEquationEntry();
TAnalysisEntry BatteryEntry();
TAnalysisEntry ProfileEntry();
TAnalysisEntry ProfileDistanceEntry();
TAnalysisEntry PowerRegressionEntry();
TAnalysisEntry PowerProfileEntry();
TAnalysisEntry PowerProfileDistanceEntry();
TAnalysisEntry StudyEntry();

// --alternative less|greater|two-sided with the given default.
TCatalogueOption AlternativeOption(TAlternative default_alternative, const std::string& less_help,
                                   const std::string& greater_help);
// --level L, 0.5 < L < 1, default 0.95.
TCatalogueOption LevelOption();
// --iterations K, a whole number from 1000 to 10000000, default 100000.
TCatalogueOption IterationsOption(std::vector<TOptionCondition> only_when);
// --seed S, a whole number from 1 to 4294967295, unset by default.
TCatalogueOption SeedOption(std::vector<TOptionCondition> only_when);
// The number of worker threads (-j/--threads N), 1 to 1024, unset: as many as
// the program may use; help says what the threads share.
TCatalogueOption ThreadsOption(const std::string& help);

// --prior calibrated|standard, default calibrated: the prior of the Bayesian
// standardized difference test, with or without covariates.
TCatalogueOption PriorOption(std::vector<TOptionCondition> only_when);
TDifferencePrior CheckedPrior(const TCheckedRequest& request);
// "calibrated" or "standard".
const char* PriorName(TDifferencePrior prior);

// The checked option's value.
TAlternative CheckedAlternative(const TCheckedRequest& request);
double CheckedNumber(const TCheckedRequest& request, const std::string& key);
bool CheckedFlag(const TCheckedRequest& request, const std::string& key);

// The lines of the report's input section: " Caption = text" for each field
// (caption before its last colon), then, with raw control data, where the
// summaries came from and how many rows were left out.
std::vector<std::string> InputLines(const TAnalysisEntry& entry, const TCheckedRequest& request);

// With raw control data, the two lines that say where the summaries came
// from and how many rows were left out; otherwise none.
std::vector<std::string> ControlsLines(const TCheckedRequest& request);
// The report's note that the controls file was read as Windows-1252.
std::string WindowsEncodingLine();

// The "Inputs" group of the results: every field's value by key, then, with
// raw control data, "ControlsFile", "ControlColumns" (text) and "RowsLeftOut".
TResultValue InputsValue(const TAnalysisEntry& entry, const TCheckedRequest& request);
