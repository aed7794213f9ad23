/*
 * Turns the text of a numbered field into a value or a refusal, and eight accepted values into a
 * case. Range checks run only on text that was read as a number.
 */
#include "field_checks.h"

#include <cmath>
#include <cstdint>

#include "input_checks.h"
#include "worksheet_texts.h"

std::string CheckFieldRange(int field, double value) {
    // The field must be 1 to 8, since the caption is looked up before the switch.
    const std::string caption = FieldCaptions[field - 1];
    switch (field) {
    case 2:
    case 4:
        return CheckPositiveSD(caption, value);
    case 5:
        return CheckCorrelation(caption, value);
    case 6:
        return CheckSampleSize(caption, value);
    default:
        return {};
    }
}

TNumberText CheckFieldText(int field, const std::string& text) {
    TNumberText read = ReadNumberText(text, FieldCaptions[field - 1]);
    if (read.Ok) {
        // "-2" in field 2 is read, then refused: Ok turns false while Value stays -2.
        read.Message = CheckFieldRange(field, read.Value);
        read.Ok = read.Message.empty();
    }
    return read;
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
