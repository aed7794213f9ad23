// The frequentist test for a deficit on one task, and the choice between it
// and the Bayesian test.
#include "deficit_analysis.h"

#include <cmath>

#include "bayesian_deficit_test.h"
#include "deficit_test.h"
#include "distrib/fp_faults.h"
#include "noncentrality_interval.h"

// Takes t and the smaller tail from DeficitTest and the limits from NoncentralityInterval, then
// turns both to the side the alternative asks for. Faults are checked after each stage, so one in
// the t test is raised before the interval is computed.
TDeficitAnalysisResult FrequentistDeficitTest(const TDeficitInputs& inputs) {
    using ld = long double;
    const double n = static_cast<double>(inputs.ControlN);
    Clear_fp_faults();

    // t and the smaller tail as the dissociation report has them.
    const TDeficitResult deficit =
        DeficitTest(inputs.PatientScore, inputs.ControlMean, inputs.ControlSd, n);
    Raise_fp_fault();
    const double c =
        ObservedNoncentrality(inputs.PatientScore, inputs.ControlMean, inputs.ControlSd, n);
    // The level is passed in percent here: 0.95 goes in as 95.
    const TNoncentralityInterval interval = NoncentralityInterval(c, n, 100 * inputs.Level);
    Raise_fp_fault();

    TDeficitAnalysisResult result;
    result.HasT = true;
    result.T = deficit.T;
    result.Df = static_cast<long>(inputs.ControlN) - 1;
    // The cast makes the subtraction run in extended precision instead of rounding the difference
    // to a double first.
    result.Z = (static_cast<ld>(inputs.PatientScore) - inputs.ControlMean) / inputs.ControlSd;
    result.ZLower = interval.ZLower;
    result.ZUpper = interval.ZUpper;

    // The smaller tail lies below the patient when t < 0.
    const ld smaller_tail = deficit.POneTailed;
    const bool below = deficit.T < 0;
    // With t = -2.1 and a smaller tail of 0.025, p is 0.025 for Less, 0.975 for Greater and 0.05
    // for TwoSided. A t of exactly 0 counts as not below.
    switch (inputs.Alternative) {
    case TAlternative::Less:
        result.PValue = below ? smaller_tail : 1 - smaller_tail;
        result.Side = TBeyondSide::Below;
        break;
    case TAlternative::Greater:
        result.PValue = below ? 1 - smaller_tail : smaller_tail;
        result.Side = TBeyondSide::Above;
        break;
    case TAlternative::TwoSided:
        result.PValue = 2 * smaller_tail;
        result.Side = below ? TBeyondSide::Below : TBeyondSide::Above;
        break;
    }
    if (result.Side == TBeyondSide::Below) {
        result.Percent = deficit.PercentBelow;
        result.PercentLower = interval.PercentBelowLower;
        result.PercentUpper = interval.PercentBelowUpper;
    } else {
        // The case of a patient below the mean arises here only for Greater, since TwoSided then
        // reports the lower side.
        result.Percent = below ? 100 * (1 - smaller_tail) : 100 * smaller_tail;
        // The complement reverses the order, so the upper limit below gives the lower limit above:
        // 1 to 10 becomes 90 to 99.
        result.PercentLower = 100 - interval.PercentBelowUpper;
        result.PercentUpper = 100 - interval.PercentBelowLower;
    }
    Raise_fp_fault();
    return result;
}

TDeficitAnalysisResult RunDeficitAnalysis(const TDeficitInputs& inputs) {
    return inputs.Bayesian ? BayesianDeficitTest(inputs) : FrequentistDeficitTest(inputs);
}
