// The frequentist difference tests and the choice between the tests.
#include "analysis/difference/difference_analysis.h"

#include <cmath>
#include <string>

#include "analysis/case_too_extreme.h"
#include "analysis/deficit_interval.h"
#include "analysis/difference/bayesian_difference_with_prior.h"
#include "analysis/modified_t.h"
#include "analysis/revised_standardized_difference.h"
#include "analysis/shared/noncentrality_interval.h"
#include "analysis/shared/t_upper_tail.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"

namespace {
using ld = long double;
} // namespace

// Only t carries the (n + 1)/n widening and gives the p value and percentage; the interval comes
// from c, which is built on d / sd without it. The two are therefore computed separately from the
// same d and sd and joined in SummarizeTails.
TDifferenceAnalysisResult UnstandardizedDifferenceTest(const TDifferenceInputs& inputs,
                                                       const TRunContext& /*context: a quick test*/) {
    const double n = static_cast<double>(inputs.ControlN);
    Clear_fp_faults();
    TDifferenceAnalysisResult result;
    DifferenceEffectSizes(inputs, result);
    result.Df = static_cast<long>(inputs.ControlN) - 1;

    // Widened before any arithmetic, so that the squares and the product below are formed in long
    // double rather than rounded to double first.
    const ld sx = inputs.ControlSdX;
    const ld sy = inputs.ControlSdY;
    const ld r = inputs.ControlCorrelation;
    // With r strictly between -1 and 1 and both SDs above 0, the radicand exceeds (sx - sy)^2 and
    // is positive in exact arithmetic. For sx = 3, sy = 4, r = 0.5 it is 9 + 16 - 12 = 13, so sd
    // is about 3.606.
    const ld sd = std::sqrt(sx * sx + sy * sy - 2 * r * sx * sy);
    const ld d = (static_cast<ld>(inputs.PatientX) - inputs.ControlMeanX) -
                 (static_cast<ld>(inputs.PatientY) - inputs.ControlMeanY);
    const ld t = d / (sd * std::sqrt((static_cast<ld>(n) + 1) / n));
    Raise_fp_fault();
    // The tail is taken at |t| and then placed by the sign of t: a tail of 0.03 gives 3 percent
    // below when t is negative and 97 when it is positive.
    const ld smaller_tail = TUpperTail(std::fabs(t), result.Df);
    const ld percent_below = t >= 0 ? 100 * (1 - smaller_tail) : 100 * smaller_tail;

    // Equals t * sqrt(n + 1), since the widening in t cancels against sqrt(n).
    const double c = static_cast<double>(std::sqrt(static_cast<ld>(n)) * (d / sd));
    const std::string refusal =
        "The patient's difference between the tasks lies too far from the controls' for the "
        "interval estimate of the percentage beyond it.";
    // Stays outside the try block, so that its own exception reaches the caller unchanged instead
    // of being replaced by the bare refusal.
    CheckIntervalReach(c, d / sd, n, inputs.Level, true, refusal,
                       "the z of the patient's difference");
    TNoncentralityInterval interval;
    // An argument error from the search would speak of its own parameters; the caller gets the
    // refusal worded for the difference between tasks instead.
    try {
        interval = NoncentralityInterval(c, n, inputs.Level);
    } catch (const EArgumentError&) {
        throw ECaseTooExtreme(refusal);
    }
    Raise_fp_fault();

    const TTailSummary tails =
        SummarizeTails(t, smaller_tail, percent_below, interval, inputs.Alternative);
    result.HasT = true;
    result.T = t;
    result.PValue = tails.PValue;
    result.HasInterval = true;
    result.IntervalOnZD = true;
    result.ZLower = interval.ZLower;
    result.ZUpper = interval.ZUpper;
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

// Gives no interval or percentage: HasInterval stays false, and Side, Percent and the limits keep
// their defaults, so callers must test the flag before reading them.
TDifferenceAnalysisResult RevisedDifferenceAnalysis(const TDifferenceInputs& inputs) {
    const double n = static_cast<double>(inputs.ControlN);
    Clear_fp_faults();
    TDifferenceAnalysisResult result;
    DifferenceEffectSizes(inputs, result);
    result.Df = static_cast<long>(inputs.ControlN) - 1;
    const TRsdtResult rsdt = RevisedDifferenceTest(
        inputs.PatientX, inputs.PatientY, inputs.ControlMeanX, inputs.ControlSdX,
        inputs.ControlMeanY, inputs.ControlSdY, n, inputs.ControlCorrelation);
    Raise_fp_fault();
    // The sign of the difference as the test computes its z scores.
    const double zx = static_cast<double>((static_cast<ld>(inputs.PatientX) - inputs.ControlMeanX) /
                                          inputs.ControlSdX);
    const double zy = static_cast<double>((static_cast<ld>(inputs.PatientY) - inputs.ControlMeanY) /
                                          inputs.ControlSdY);
    // Equal z scores count as not below, which leaves Psi's sign as it came.
    const bool x_below = static_cast<ld>(zx) - zy < 0;
    result.HasT = true;
    result.T = x_below ? -rsdt.Psi : rsdt.Psi;
    // Half the two-sided p from the upper tail function, which keeps its
    // relative digits far out in the tail.
    const ld half = TUpperTail(std::fabs(static_cast<ld>(rsdt.Psi)), result.Df);
    // With zx = -2, zy = -0.5 and half = 0.04, Less gives 0.04, Greater 0.96 and TwoSided 0.08.
    switch (inputs.Alternative) {
    case TAlternative::Less:
        result.PValue = x_below ? half : 1 - half;
        break;
    case TAlternative::Greater:
        result.PValue = x_below ? 1 - half : half;
        break;
    case TAlternative::TwoSided:
        result.PValue = 2 * half;
        break;
    }
    Raise_fp_fault();
    return result;
}

TDifferenceAnalysisResult RunDifferenceAnalysis(const TDifferenceInputs& inputs,
                                                const TRunContext& context) {
    // Bsdt leaves the switch for the final return, so every path returns a value; it and Udt are
    // the branches handed the context.
    switch (inputs.Test) {
    case TDifferenceTest::Udt:
        return UnstandardizedDifferenceTest(inputs, context);
    case TDifferenceTest::Rsdt:
        return RevisedDifferenceAnalysis(inputs);
    case TDifferenceTest::Bsdt:
        break;
    }
    return BayesianDifferenceWithPrior(inputs, context);
}
