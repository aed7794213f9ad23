// What a form takes from the case: every value it shares with an earlier
// analysis of the case, so that nothing known is typed twice. The entries
// name the same quantity by different keys ("ControlMean" of the deficit is
// "ControlMeanX" of the difference, "PopulationMean" of its power, the first
// "task" of the profile), so each input is mapped to what it means: a task's
// control mean and SD and the patient's score on it (the first task of a
// one-task entry is task X), the correlation of tasks X and Y, the number of
// controls, a covariate's or a predictor's mean, SD and patient's value, and
// a correlation matrix of the same tasks, covariates or predictors in the
// same order.
//
// The power entries ask about a population and an expected patient: they
// take the case's observed values, but what they were given is no
// observation, so it goes only to another power entry.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "case/patient_case.h"
#include "catalogue/analysis_catalogue.h"

struct TFormPrefill {
    std::map<std::string, std::string> Fields;  // by field key
    std::map<std::string, std::string> Options; // by option key (the power's n)
    // By group key: the instances' texts by field key, in order.
    std::map<std::string, std::vector<std::map<std::string, std::string>>> Groups;
    std::map<std::string, std::string> Matrices;    // CSV text by matrix key
    std::map<std::string, std::string> MatrixNames; // its file's name; empty when typed
};

// The texts that entry's form takes from patient_case: each input that means
// a quantity some analysis of the case was given, from the newest such
// analysis (a text left empty there gives nothing). Inputs that mean nothing
// shared (the options but n, the battery, the study) get nothing.
TFormPrefill PrefillFromCase(const TAnalysisEntry& entry, const TPatientCase& patient_case);

// Whether request gives the patient a score other than the case's: a task's
// score, or a covariate's or a predictor's value of the patient, against the
// text PrefillFromCase gives the same input, where both are given (the same
// number however written counts as the same). A power's expected scores are
// no observation of the patient, so a power never differs.
bool PatientScoresDiffer(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                         const TPatientCase& patient_case);
