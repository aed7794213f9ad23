/*
 * Takes a kept analysis by one of two routes: the worksheet's dissociation is rebuilt from its
 * field texts and kept values, and anything else goes straight to AnalysisPicture. The worksheet
 * route gathers what it needs step by step, and the first piece that is missing, refused or of the
 * wrong kind ends it with no picture instead of a partial one.
 */
#include "case_analysis_picture.h"

#include <cstddef>
#include <string>

#include "analysis/case_types.h"
#include "input_checks/field_checks.h"
#include "picture/analysis_picture.h"
#include "picture/case_picture.h"

namespace {

// A deficit group's percentage below the patient and its interval, as the
// worksheet's analysis keeps them; false when one is missing.
bool KeptDeficit(const std::vector<TResultValue>& results, const char* key,
                 TDeficitResult& deficit) {
    const TResultValue* group = FindResult(results, key);
    if (group == nullptr || group->Kind != TResultKind::Group) {
        return false;
    }
    const TResultValue* percent = FindResult(group->Members, "Percent");
    const TResultValue* interval = FindResult(group->Members, "PercentInterval");
    if (percent == nullptr || percent->Kind != TResultKind::Number || interval == nullptr ||
        interval->Kind != TResultKind::Interval) {
        return false;
    }
    // An interval result holds its lower end in Number and its upper end in Upper. The deficit is
    // written only here, after both checks, so a false return leaves it untouched.
    deficit.PercentBelow = percent->Number;
    deficit.PercentLower = interval->Number;
    deficit.PercentUpper = interval->Upper;
    return true;
}

// Demands the Number kind as well as the key; value is unchanged on false.
bool KeptNumber(const std::vector<TResultValue>& results, const char* key, double& value) {
    const TResultValue* found = FindResult(results, key);
    if (found == nullptr || found->Kind != TResultKind::Number) {
        return false;
    }
    value = found->Number;
    return true;
}

std::optional<TDisplayList> WorksheetPicture(const TCaseAnalysis& analysis) {
    const TAnalysisEntry* entry = FindAnalysis(analysis.Entry);
    // The loop below writes one element of values per field, so the count must match the array: a
    // ninth field would write past its end.
    if (entry == nullptr || entry->Fields.size() != 8) {
        return std::nullopt;
    }
    // The fields read as the worksheet read them at Compute.
    double values[8] = {};
    for (std::size_t k = 0; k < entry->Fields.size(); ++k) {
        const auto text = analysis.Inputs.FieldTexts.find(entry->Fields[k].Key);
        if (text == analysis.Inputs.FieldTexts.end() ||
            CheckCatalogueField(entry->Fields[k], text->second, values[k]).Refused()) {
            return std::nullopt;
        }
    }
    TCaseResults results;
    if (!KeptNumber(analysis.Results, "ZX", results.ZX) ||
        !KeptNumber(analysis.Results, "ZY", results.ZY) ||
        !KeptDeficit(analysis.Results, "DeficitX", results.DeficitX) ||
        !KeptDeficit(analysis.Results, "DeficitY", results.DeficitY)) {
        return std::nullopt;
    }
    const TCaseInputs inputs = CaseInputsFromFields(values, coBayesian);
    return CasePicture(CasePictureData(inputs, results));
}

} // namespace

std::optional<TDisplayList> CaseAnalysisPicture(const TCaseAnalysis& analysis) {
    // Both conditions matter: a dissociation from another source takes the general route.
    if (analysis.Source == "worksheet" && analysis.Entry == "dissociation") {
        return WorksheetPicture(analysis);
    }
    return AnalysisPicture(analysis.Entry, analysis.Results);
}
