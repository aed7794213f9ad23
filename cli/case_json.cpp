// The results of one case as a JSON object.
#include "case_json.h"

#include "batch/batch_case.h"
#include "batch/batch_output.h"
#include "tarvelin_version.h"

namespace {

// Floating-point numbers are cast to double, the type in which nlohmann::json stores them, while
// MeetsDeficit stays a JSON boolean.
nlohmann::json DeficitJson(const TDeficitResult& deficit) {
    return {
        {"T", static_cast<double>(deficit.T)},
        {"POneTailed", static_cast<double>(deficit.POneTailed)},
        {"PercentBelow", static_cast<double>(deficit.PercentBelow)},
        {"PercentLower", static_cast<double>(deficit.PercentLower)},
        {"PercentUpper", static_cast<double>(deficit.PercentUpper)},
        {"MeetsDeficit", deficit.MeetsDeficit},
    };
}

nlohmann::json InputsJson(const TCaseInputs& inputs) {
    // The order must match BatchValueColumns, as the loop pairs names and values by index alone.
    // The 0 at index 5 only holds the place of the number of controls.
    const double values[8] = {inputs.ControlMeanX,       inputs.ControlSdX,
                              inputs.ControlMeanY,       inputs.ControlSdY,
                              inputs.ControlCorrelation, 0,
                              inputs.PatientX,           inputs.PatientY};
    nlohmann::json json = nlohmann::json::object();
    for (int field = 0; field < 8; ++field)
        json[BatchValueColumns[field]] = values[field];
    // Replaces the placeholder with the count in its own type; passed through the double array, 20
    // controls would be written as 20.0.
    json[BatchValueColumns[5]] = inputs.ControlN;
    return json;
}

} // namespace

// nlohmann::json keeps its keys sorted, so members come out alphabetically whatever the order of
// the assignments below.
nlohmann::json CaseResultsJson(const TCaseInputs& inputs, const TCaseResults& results) {
    nlohmann::json json = nlohmann::json::object();
    json["Version"] = TARVELIN_VERSION;
    json["Criteria"] = CriteriaWord(inputs.Option);
    json["Inputs"] = InputsJson(inputs);
    json["ZX"] = results.ZX;
    json["ZY"] = results.ZY;
    json["DeficitX"] = DeficitJson(results.DeficitX);
    json["DeficitY"] = DeficitJson(results.DeficitY);
    json["Bsdt"] = {
        {"PercentEstimate", static_cast<double>(results.Bsdt.PercentEstimate)},
        {"PValue", results.Bsdt.PValue},
        {"PercentLower", results.Bsdt.PercentLower},
        {"PercentUpper", results.Bsdt.PercentUpper},
    };
    if (inputs.Option == coCombined) {
        json["Rsdt"] = {
            {"Psi", static_cast<double>(results.Rsdt.Psi)},
            {"PTwoTailed", static_cast<double>(results.Rsdt.PTwoTailed)},
        };
    } else {
        // The key is present for the other criteria too, as null, so a consumer can look it up
        // without first checking Criteria.
        json["Rsdt"] = nullptr;
    }
    json["Classification"] = ClassificationWord(results.Classification);
    // The cast comes before the subtraction, which is therefore done in signed arithmetic: 20
    // controls give 19, and 0 would give -1.
    json["Df"] = static_cast<long>(inputs.ControlN) - 1;
    return json;
}
