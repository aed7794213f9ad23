/*
 * Computes the effect sizes that the difference tests share, from the summaries alone, so that
 * they do not depend on the test chosen.
 */
#include "analysis/difference/difference_inputs.h"

#include <cmath>

namespace {
using ld = long double;
}

void DifferenceEffectSizes(const TDifferenceInputs& inputs, TDifferenceAnalysisResult& result) {
    result.ZX = (static_cast<ld>(inputs.PatientX) - inputs.ControlMeanX) / inputs.ControlSdX;
    result.ZY = (static_cast<ld>(inputs.PatientY) - inputs.ControlMeanY) / inputs.ControlSdY;
    // Needs ZX and ZY filled first. With r = 0.5 the divisor is 1, so -2 and -0.5 give -1.5.
    result.ZDcc =
        (result.ZX - result.ZY) / std::sqrt(2 - 2 * static_cast<ld>(inputs.ControlCorrelation));
    const ld sx = inputs.ControlSdX;
    const ld sy = inputs.ControlSdY;
    const ld sd =
        std::sqrt(sx * sx + sy * sy - 2 * static_cast<ld>(inputs.ControlCorrelation) * sx * sy);
    const ld d = (static_cast<ld>(inputs.PatientX) - inputs.ControlMeanX) -
                 (static_cast<ld>(inputs.PatientY) - inputs.ControlMeanY);
    result.ZD = d / sd;
}
