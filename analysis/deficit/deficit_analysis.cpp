// The frequentist test for a deficit on one task, and the choice between it
// and the Bayesian test.
#include "analysis/deficit/deficit_analysis.h"

#include <cmath>

#include "analysis/deficit/bayesian_deficit.h"
#include "analysis/deficit_interval.h"
#include "analysis/modified_t.h"
#include "distrib/fp_faults.h"
#include "analysis/shared/noncentrality_interval.h"
#include "analysis/shared/t_upper_tail.h"
#include "analysis/shared/tail_summary.h"

TDeficitAnalysisResult FrequentistDeficitTest(const TDeficitInputs& inputs,
                                              const TRunContext& /*context: a quick test*/) {
    using ld = long double;
    const double n = static_cast<double>(inputs.ControlN);
    Clear_fp_faults();

    // A case beyond the interval's reach is refused before the deficit test,
    // whose series grows with n.
    const double c =
        ObservedNoncentrality(inputs.PatientScore, inputs.ControlMean, inputs.ControlSd, n);
    CheckIntervalReach(
        c, (static_cast<ld>(inputs.PatientScore) - inputs.ControlMean) / inputs.ControlSd, n,
        inputs.Level, true, DeficitIntervalRefusal, "the patient's z score");
    // t and the smaller tail as the dissociation report has them.
    const TDeficitResult deficit =
        DeficitTest(inputs.PatientScore, inputs.ControlMean, inputs.ControlSd, n);
    Raise_fp_fault();
    const TNoncentralityInterval interval = NoncentralityInterval(c, n, inputs.Level);
    Raise_fp_fault();

    TDeficitAnalysisResult result;
    result.HasT = true;
    result.T = deficit.T;
    result.Df = static_cast<long>(inputs.ControlN) - 1;
    result.Z = (static_cast<ld>(inputs.PatientScore) - inputs.ControlMean) / inputs.ControlSd;
    result.ZLower = interval.ZLower;
    result.ZUpper = interval.ZUpper;

    // The tail from the upper tail function, which keeps its relative digits
    // where the dissociation report's 1 - F(|t|) keeps only absolute ones.
    const ld smaller_tail = TUpperTail(std::fabs(static_cast<ld>(deficit.T)), result.Df);
    const ld percent_below = deficit.T < 0 ? 100 * smaller_tail : 100 * (1 - smaller_tail);
    const TTailSummary tails =
        SummarizeTails(deficit.T, smaller_tail, percent_below, interval, inputs.Alternative);
    result.PValue = tails.PValue;
    result.Side = tails.Side;
    result.Percent = tails.Percent;
    result.PercentLower = tails.PercentLower;
    result.PercentUpper = tails.PercentUpper;
    result.HasUnwidened = true;
    result.PercentLowerUnwidened = tails.PercentLowerUnwidened;
    result.PercentUpperUnwidened = tails.PercentUpperUnwidened;
    Raise_fp_fault();
    return result;
}

TDeficitAnalysisResult RunDeficitAnalysis(const TDeficitInputs& inputs,
                                          const TRunContext& context) {
    return inputs.Bayesian ? BayesianDeficitTest(inputs, context)
                           : FrequentistDeficitTest(inputs, context);
}
