#include "field_checks.h"

#include <cmath>
#include <cstdint>

#include "input_checks.h"
#include "worksheet_texts.h"

bool CheckFieldText(int field, const std::string& text, double& value) {
    const std::string caption = FieldCaptions[field - 1];
    value = ParseFieldValue(text, caption);
    if (InputError) {
        return false;
    }
    switch (field) {
    case 2:
    case 4:
        return CheckPositiveSD(caption, value);
    case 5:
        return CheckCorrelation(caption, value);
    case 6:
        return CheckSampleSize(caption, value);
    default:
        return true;
    }
}

TCaseInputs CaseInputsFromFields(const double (&values)[8], TCriteriaOption option) {
    TCaseInputs inputs;
    inputs.ControlMeanX = values[0];
    inputs.ControlSdX = values[1];
    inputs.ControlMeanY = values[2];
    inputs.ControlSdY = values[3];
    inputs.ControlCorrelation = values[4];
    inputs.ControlN = static_cast<std::int32_t>(std::trunc(values[5]));
    inputs.PatientX = values[6];
    inputs.PatientY = values[7];
    inputs.Option = option;
    return inputs;
}
