/*
 * Turns each entry's own input keys into shared meaning texts such as "mean 0" or "covariate 1
 * Value", and uses those texts to match what a case's analyses were given with what a form asks
 * for. GivenValues makes one map from meaning to text for an analysis, and PrefillFromCase
 * searches these maps from the newest analysis back and files what it finds under the entry's own
 * keys. PatientScoresDiffer compares a request with that same prefill. Meanings are matched as
 * plain text, so the tables and GroupFieldMeaning must spell them alike. Nothing is kept between
 * calls.
 */
#include "form_prefill.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// What an entry's field (or the option n) means: "mean 0", "sd 0" and
// "score 0" for task X's control mean and SD and the patient's score, the
// same with 1 for task Y, "r" for the tasks' correlation, "n" for the number
// of controls.
struct TInputMeaning {
    // Compared with the Entry of a stored analysis and with the Name of a catalogue entry, so both
    // must use this spelling.
    const char* Entry;
    // The key in FieldTexts, OptionTexts or MatrixTexts, depending on which table the row stands
    // in.
    const char* Key;
    const char* Meaning;
};

// An input without a row here neither gives nor receives a value. Rows of different entries with
// the same meaning are linked both ways: a mean typed as the deficit's ControlMean has the meaning
// "mean 0" and so reaches the difference's ControlMeanX.
constexpr TInputMeaning FieldMeanings[] = {
    // The two tasks, as the worksheet and the difference test name them.
    {"dissociation", "ControlMeanX", "mean 0"},
    {"dissociation", "ControlSdX", "sd 0"},
    {"dissociation", "ControlMeanY", "mean 1"},
    {"dissociation", "ControlSdY", "sd 1"},
    {"dissociation", "ControlCorrelation", "r"},
    {"dissociation", "ControlN", "n"},
    {"dissociation", "PatientX", "score 0"},
    {"dissociation", "PatientY", "score 1"},
    {"difference", "ControlMeanX", "mean 0"},
    {"difference", "ControlSdX", "sd 0"},
    {"difference", "ControlMeanY", "mean 1"},
    {"difference", "ControlSdY", "sd 1"},
    {"difference", "ControlCorrelation", "r"},
    {"difference", "ControlN", "n"},
    {"difference", "PatientX", "score 0"},
    {"difference", "PatientY", "score 1"},
    {"difference-covariates", "ControlMeanX", "mean 0"},
    {"difference-covariates", "ControlSdX", "sd 0"},
    {"difference-covariates", "ControlMeanY", "mean 1"},
    {"difference-covariates", "ControlSdY", "sd 1"},
    {"difference-covariates", "ControlCorrelation", "r"},
    {"difference-covariates", "ControlN", "n"},
    {"difference-covariates", "PatientX", "score 0"},
    {"difference-covariates", "PatientY", "score 1"},
    // One task.
    {"deficit", "ControlMean", "mean 0"},
    {"deficit", "ControlSd", "sd 0"},
    {"deficit", "ControlN", "n"},
    {"deficit", "PatientScore", "score 0"},
    {"deficit-covariates", "ControlMean", "mean 0"},
    {"deficit-covariates", "ControlSd", "sd 0"},
    {"deficit-covariates", "ControlN", "n"},
    {"deficit-covariates", "PatientScore", "score 0"},
    // The criterion of a regression is the task.
    {"regression", "CriterionMean", "mean 0"},
    {"regression", "CriterionSd", "sd 0"},
    {"regression", "ControlN", "n"},
    {"regression", "PatientScore", "score 0"},
    {"regression-equation", "ControlN", "n"},
    {"regression-equation", "PatientScore", "score 0"},
    {"profile", "ControlN", "n"},
    {"profile-distance", "ControlN", "n"},
    {"profile-distance", "Tasks", "tasks"},
    // The powers: the population's values and the patient's expected ones.
    {"power-deficit", "PopulationMean", "mean 0"},
    {"power-deficit", "PopulationSd", "sd 0"},
    {"power-deficit", "ExpectedScore", "score 0"},
    {"power-difference", "PopulationMeanX", "mean 0"},
    {"power-difference", "PopulationSdX", "sd 0"},
    {"power-difference", "PopulationMeanY", "mean 1"},
    {"power-difference", "PopulationSdY", "sd 1"},
    {"power-difference", "PopulationR", "r"},
    {"power-difference", "ExpectedX", "score 0"},
    {"power-difference", "ExpectedY", "score 1"},
    {"power-profile-distance", "Tasks", "tasks"},
};

// The powers' number of controls is an option.
constexpr TInputMeaning OptionMeanings[] = {
    {"power-deficit", "n", "n"},        {"power-difference", "n", "n"},
    {"power-regression", "n", "n"},     {"power-profile", "n", "n"},
    {"power-profile-distance", "n", "n"},
};

// What a correlation matrix holds, in its order: the task and the
// covariates, tasks X and Y and the covariates, the predictors, the tasks.
constexpr TInputMeaning MatrixMeanings[] = {
    {"deficit-covariates", "correlations", "task, covariates"},
    {"power-deficit", "correlations", "task, covariates"},
    {"difference-covariates", "correlations", "tasks X and Y, covariates"},
    {"power-difference", "correlations", "tasks X and Y, covariates"},
    {"regression-equation", "correlations", "predictors"},
    {"power-regression", "correlations", "predictors"},
    {"profile", "correlations", "tasks"},
    {"power-profile", "correlations", "tasks"},
};

// What a group's instance k means: a task (its fields the task's mean, SD
// and score), or a covariate or a predictor (its fields by their keys).
struct TGroupMeaning {
    // The entry and the group key identify a row together, since the same group key occurs under
    // several entries.
    const char* Entry;
    const char* Group;
    const char* Kind; // "task", "covariate" or "predictor"
};

constexpr TGroupMeaning GroupMeanings[] = {
    {"profile", "task", "task"},
    {"power-profile", "task", "task"},
    {"deficit-covariates", "covariate", "covariate"},
    {"difference-covariates", "covariate", "covariate"},
    {"power-deficit", "covariate", "covariate"},
    {"power-difference", "covariate", "covariate"},
    {"regression", "predictor", "predictor"},
    {"regression-equation", "predictor", "predictor"},
    {"power-regression", "predictor", "predictor"},
};

// Searching backwards from position 0 can match only at the very start, so this tests for a
// prefix: true for "power-deficit", false for "deficit".
bool IsPower(const std::string& entry) {
    return entry.rfind("power-", 0) == 0;
}

// The meaning of field key of instance k of a group of kind; none for a field
// that means nothing shared (a regression equation's slope).
std::optional<std::string> GroupFieldMeaning(const std::string& kind, std::size_t k,
                                             const std::string& key) {
    // Instances count from 0, which lets a task group meet the single fields: instance 0 of the
    // profile's tasks shares "mean 0" with the deficit's ControlMean, and instance 1 shares "mean
    // 1" with the difference's ControlMeanY.
    const std::string index = std::to_string(k);
    if (kind == "task") {
        if (key == "Mean") {
            return "mean " + index;
        }
        if (key == "Sd") {
            return "sd " + index;
        }
        // A power's expected score gets the same meaning as an observed one here; the "power "
        // prefix that GivenValues adds is what keeps the two apart.
        if (key == "Score" || key == "Expected") {
            return "score " + index;
        }
        return std::nullopt;
    }
    // The kind is part of the text, so "covariate 0 Mean" never fills a predictor. Covariates and
    // predictors are matched by position, not by what they measure.
    if (key == "Mean" || key == "Sd" || key == "Value") {
        return kind + " " + index + " " + key;
    }
    return std::nullopt;
}

// Returns null for a group that shares nothing. Callers must test for that before
// GroupFieldMeaning, whose std::string parameter cannot be built from a null pointer.
const char* GroupKind(const std::string& entry, const std::string& group) {
    for (const TGroupMeaning& meaning : GroupMeanings) {
        if (entry == meaning.Entry && group == meaning.Group) {
            return meaning.Kind;
        }
    }
    return nullptr;
}

// What analysis was given, by meaning; a power's under "power " + meaning.
std::map<std::string, std::string> GivenValues(const TCaseAnalysis& analysis) {
    std::map<std::string, std::string> given;
    // A mean of 100 given to power-deficit is stored as "power mean 0". A form that is not a power
    // looks up "mean 0" and so passes it by.
    const std::string prefix = IsPower(analysis.Entry) ? "power " : "";
    // An empty text is not stored, so the search goes on to an older analysis instead of stopping
    // at a blank.
    const auto add = [&](const std::string& meaning, const std::string& text) {
        if (!text.empty()) {
            given.emplace(prefix + meaning, text);
        }
    };
    for (const TInputMeaning& meaning : FieldMeanings) {
        const auto text = analysis.Inputs.FieldTexts.find(meaning.Key);
        if (analysis.Entry == meaning.Entry && text != analysis.Inputs.FieldTexts.end()) {
            add(meaning.Meaning, text->second);
        }
    }
    for (const TInputMeaning& meaning : OptionMeanings) {
        const auto text = analysis.Inputs.OptionTexts.find(meaning.Key);
        if (analysis.Entry == meaning.Entry && text != analysis.Inputs.OptionTexts.end()) {
            add(meaning.Meaning, text->second);
        }
    }
    for (const TInputMeaning& meaning : MatrixMeanings) {
        const auto text = analysis.Inputs.MatrixTexts.find(meaning.Key);
        if (analysis.Entry == meaning.Entry && text != analysis.Inputs.MatrixTexts.end() &&
            !text->second.empty()) {
            const auto name = analysis.Inputs.MatrixNames.find(meaning.Key);
            // The file's name goes with its text, even where it is empty.
            given.emplace(prefix + "matrix " + meaning.Meaning, text->second);
            // Stored directly, because add would drop an empty name, and PrefillFromCase reads
            // this key with at(), which throws when it is absent. The two matrix keys must always
            // be stored together.
            given.emplace(prefix + "matrix file " + meaning.Meaning,
                          name == analysis.Inputs.MatrixNames.end() ? "" : name->second);
        }
    }
    for (const auto& [group, instances] : analysis.Inputs.GroupTexts) {
        const char* kind = GroupKind(analysis.Entry, group);
        if (kind == nullptr) {
            continue;
        }
        // The index is the instance's own position, even when earlier instances are blank, so a
        // value is never moved to another task or covariate.
        for (std::size_t k = 0; k < instances.size(); ++k) {
            for (const auto& [key, text] : instances[k]) {
                if (const auto meaning = GroupFieldMeaning(kind, k, key)) {
                    add(*meaning, text);
                }
            }
        }
    }
    return given;
}

// Whether the meaning of an input is a value of the patient's own.
bool IsPatientValue(const std::string& meaning) {
    // The size test comes first because the subtraction would wrap around for a meaning shorter
    // than the tail.
    const auto endsWith = [&](const std::string& tail) {
        return meaning.size() >= tail.size() &&
               meaning.compare(meaning.size() - tail.size(), tail.size(), tail) == 0;
    };
    // True for "score 0" and "covariate 1 Value", false for "mean 0" and "n". It expects the
    // meaning without the "power " prefix.
    return meaning.rfind("score ", 0) == 0 || endsWith(" Value");
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // A character that is not blank was found above, so the second search cannot fail. For "  12 "
    // the first is at 2 and the last at 3, which gives two characters, "12".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Two patient's values differ when both are given and they are neither the
// same text nor the same number ("12" and "12.0").
bool ValuesDiffer(const std::string& typed, const std::string& known) {
    const std::string a = Trimmed(typed);
    const std::string b = Trimmed(known);
    // A missing value on either side is no difference, so a patient whose score is not yet known
    // raises no question.
    if (a.empty() || b.empty() || a == b) {
        return false;
    }
    double x = 0;
    double y = 0;
    const auto [endA, errorA] = std::from_chars(a.data(), a.data() + a.size(), x);
    const auto [endB, errorB] = std::from_chars(b.data(), b.data() + b.size(), y);
    // Both texts must be numbers to their last character: "12abc" reads as 12 but stops early, so
    // it does not count as a number.
    const bool numbers = errorA == std::errc() && errorB == std::errc() &&
                         endA == a.data() + a.size() && endB == b.data() + b.size();
    // The texts are already known to be unequal here, so when either is not a number they differ.
    // "12" and "12.0" both read as 12 and do not.
    return !numbers || x != y;
}

} // namespace

// Every input is searched for separately, so one form can be filled from several analyses: a score
// from the newest and a control mean from an older one that alone gave it.
TFormPrefill PrefillFromCase(const TAnalysisEntry& entry, const TPatientCase& patient_case) {
    // Newest first: the first analysis that was given a meaning gives it.
    std::vector<std::map<std::string, std::string>> sources;
    // Walks from the back, which relies on later analyses standing later in Analyses.
    for (auto analysis = patient_case.Analyses.rbegin(); analysis != patient_case.Analyses.rend();
         ++analysis) {
        sources.push_back(GivenValues(*analysis));
    }
    const bool power = IsPower(entry.Name);
    const auto find = [&](const std::string& meaning) -> std::optional<std::string> {
        for (const auto& given : sources) {
            // An analysis holds either prefixed or plain meanings, so for a power form the newest
            // analysis of either kind wins, not the newest power.
            if (power) {
                const auto found = given.find("power " + meaning);
                if (found != given.end()) {
                    return found->second;
                }
            }
            const auto found = given.find(meaning);
            if (found != given.end()) {
                return found->second;
            }
        }
        return std::nullopt;
    };

    TFormPrefill prefill;
    for (const TInputMeaning& meaning : FieldMeanings) {
        if (entry.Name == meaning.Entry) {
            if (const auto text = find(meaning.Meaning)) {
                prefill.Fields[meaning.Key] = *text;
            }
        }
    }
    // The search is by meaning alone, so an option can be filled from a field: the deficit's
    // ControlN gives the n of power-deficit.
    for (const TInputMeaning& meaning : OptionMeanings) {
        if (entry.Name == meaning.Entry) {
            if (const auto text = find(meaning.Meaning)) {
                prefill.Options[meaning.Key] = *text;
            }
        }
    }
    for (const TInputMeaning& meaning : MatrixMeanings) {
        if (entry.Name == meaning.Entry) {
            // The text and its file's name from the same analysis.
            for (const auto& given : sources) {
                // Chosen afresh for each analysis, and used for both the text and the file name,
                // so that the two lookups below address the same pair.
                const std::string prefix =
                    power && given.count(std::string("power matrix ") + meaning.Meaning) != 0
                        ? "power "
                        : "";
                const auto text = given.find(prefix + "matrix " + meaning.Meaning);
                if (text != given.end()) {
                    prefill.Matrices[meaning.Key] = text->second;
                    prefill.MatrixNames[meaning.Key] =
                        given.at(prefix + "matrix file " + meaning.Meaning);
                    // Without this an older analysis would overwrite the newer matrix.
                    break;
                }
            }
        }
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        const char* kind = GroupKind(entry.Name, group.Key);
        if (kind == nullptr) {
            continue;
        }
        // Instances in order while the case knows something of the next.
        std::vector<std::map<std::string, std::string>> instances;
        // A group whose MaximumCount is 0 gets no instances.
        for (std::size_t k = 0; static_cast<int>(k) < group.MaximumCount; ++k) {
            std::map<std::string, std::string> texts;
            for (const TCatalogueField& field : group.Fields) {
                if (const auto meaning = GroupFieldMeaning(kind, k, field.Key)) {
                    if (const auto text = find(*meaning)) {
                        texts[field.Key] = *text;
                    }
                }
            }
            // Stopping at the first unknown instance keeps position k of the form equal to
            // position k of the case. With tasks 0, 1 and 3 known, only 0 and 1 are filled. After
            // a difference analysis alone, a profile gets two tasks.
            if (texts.empty()) {
                break;
            }
            instances.push_back(texts);
        }
        if (!instances.empty()) {
            prefill.Groups[group.Key] = instances;
        }
    }
    return prefill;
}

bool PatientScoresDiffer(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                         const TPatientCase& patient_case) {
    if (IsPower(entry.Name)) {
        return false;
    }
    // Using the prefill means a score is compared with the newest one given for that input, even
    // when the case's last analysis did not ask for it.
    const TFormPrefill known = PrefillFromCase(entry, patient_case);
    for (const TInputMeaning& meaning : FieldMeanings) {
        if (entry.Name != meaning.Entry || !IsPatientValue(meaning.Meaning)) {
            continue;
        }
        const auto typed = request.FieldTexts.find(meaning.Key);
        const auto text = known.Fields.find(meaning.Key);
        if (typed != request.FieldTexts.end() && text != known.Fields.end() &&
            ValuesDiffer(typed->second, text->second)) {
            return true;
        }
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        const char* kind = GroupKind(entry.Name, group.Key);
        const auto typed = request.GroupTexts.find(group.Key);
        const auto instances = known.Groups.find(group.Key);
        if (kind == nullptr || typed == request.GroupTexts.end() ||
            instances == known.Groups.end()) {
            continue;
        }
        // Only instances present on both sides are compared: with three in the request and two
        // known, the third is not looked at, so adding a predictor is no difference in itself.
        const std::size_t count = std::min(typed->second.size(), instances->second.size());
        for (std::size_t k = 0; k < count; ++k) {
            for (const auto& [key, text] : typed->second[k]) {
                const auto meaning = GroupFieldMeaning(kind, k, key);
                const auto value = instances->second[k].find(key);
                // The order matters: meaning is empty for an unshared key and value may be the end
                // iterator, and both are tested before they are read.
                if (meaning && IsPatientValue(*meaning) && value != instances->second[k].end() &&
                    ValuesDiffer(text, value->second)) {
                    return true;
                }
            }
        }
    }
    return false;
}
