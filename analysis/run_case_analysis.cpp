#include "run_case_analysis.h"

#include "bayesian_difference_test.h"
#include "classify_dissociation.h"
#include "deficit_interval.h"
#include "deficit_test.h"
#include "distrib/fp_faults.h"
#include "revised_difference_test.h"

namespace {

// The deficit test on one task with its two-sided 95% interval. A
// floating-point fault in either ends the run (where the platform has no fault
// flags: a result that is not finite).
TDeficitResult TestTask(double score, double control_mean, double control_sd, double n) {
    TDeficitResult result = DeficitTest(score, control_mean, control_sd, n);
    Raise_fp_fault_in(result.T, result.POneTailed, result.PercentBelow);
    DeficitInterval(true, result.PercentUpper, result.PercentLower, score, control_mean, control_sd,
                    n, 95);
    Raise_fp_fault_in(result.PercentLower, result.PercentUpper);
    return result;
}

} // namespace

TCaseResults RunCaseAnalysis(const TCaseInputs& inputs) {
    using ld = long double;
    const double n = static_cast<double>(inputs.ControlN);
    TCaseResults results;
    Clear_fp_faults();

    results.DeficitX = TestTask(inputs.PatientX, inputs.ControlMeanX, inputs.ControlSdX, n);
    results.DeficitY = TestTask(inputs.PatientY, inputs.ControlMeanY, inputs.ControlSdY, n);

    if (inputs.Option == coCombined) {
        results.Rsdt = RevisedDifferenceTest(inputs.PatientX, inputs.PatientY, inputs.ControlMeanX,
                                             inputs.ControlSdX, inputs.ControlMeanY,
                                             inputs.ControlSdY, n, inputs.ControlCorrelation);
        Raise_fp_fault_in(results.Rsdt.Psi, results.Rsdt.PTwoTailed);
    }

    results.Bsdt = BayesianDifferenceTest(inputs);
    Raise_fp_fault_in(results.Bsdt.PercentEstimate, results.Bsdt.PValue, results.Bsdt.PercentLower,
                      results.Bsdt.PercentUpper);

    results.ZX = static_cast<double>((static_cast<ld>(inputs.PatientX) - inputs.ControlMeanX) /
                                     inputs.ControlSdX);
    results.ZY = static_cast<double>((static_cast<ld>(inputs.PatientY) - inputs.ControlMeanY) /
                                     inputs.ControlSdY);
    Raise_fp_fault_in(results.ZX, results.ZY);

    results.Classification = ClassifyDissociation(inputs.Option, results.DeficitX.MeetsDeficit,
                                                  results.DeficitY.MeetsDeficit,
                                                  results.Bsdt.PValue, results.Rsdt.PTwoTailed);
    return results;
}
