#include "analysis/run_case_analysis.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/bayesian_standardized_difference.h"
#include "analysis/case_too_extreme.h"
#include "analysis/classify_dissociation.h"
#include "analysis/deficit_interval.h"
#include "analysis/modified_t.h"
#include "analysis/revised_standardized_difference.h"
#include "distrib/fp_faults.h"
#include "distrib/locale_free_number.h"
#include "distrib/number_format.h"
#include "distrib/special_functions.h"

namespace {

// The deficit test on one task with its two-sided 95% interval. A
// floating-point fault in either ends the run (where the platform has no fault
// flags: a result that is not finite).
TDeficitResult TestTask(double score, double control_mean, double control_sd, double n,
                        const TRunContext& context) {
    // The deficit test's series grows with n: a case beyond the interval's
    // reach is refused first.
    const long double z = (static_cast<long double>(score) - control_mean) / control_sd;
    CheckNoncentralityReach(static_cast<double>(std::sqrt(static_cast<long double>(n)) * z), z, n,
                            DeficitIntervalRefusal, "the patient's z score");
    TDeficitResult result = DeficitTest(score, control_mean, control_sd, n);
    Raise_fp_fault_in(result.T, result.POneTailed, result.PercentBelow);
    DeficitInterval(true, result.PercentUpper, result.PercentLower, score, control_mean, control_sd,
                    n, 95, context);
    Raise_fp_fault_in(result.PercentLower, result.PercentUpper);
    return result;
}

// The messages that name what about a case is too extreme. Values the user
// typed are quoted as the worksheet shows numbers (no exponent); a z score to
// two decimals, or to four significant digits when it is a million or more.

std::string ZText(double score, double mean, double sd) {
    const long double z = (static_cast<long double>(score) - mean) / sd;
    if (std::isfinite(z) && std::fabs(z) < 1e6L) {
        return FormatCNumber("%.2Lf", z);
    }
    return FormatCNumber("%.4Lg", z);
}

// A value the user typed: as Number_text shows it while that stays exact and
// short (every six-character value), else to six significant digits.
std::string ValueText(double value) {
    const double size = std::fabs(value);
    if (value == 0 || (size >= 1e-6 && size < 1e15)) {
        return Number_text(value);
    }
    return FormatCNumber("%.6g", value);
}

std::string SampleText(std::int32_t n) {
    return "a control sample of " + std::to_string(n);
}

std::string TaskText(const char* task, double score, double mean, double sd, std::int32_t n) {
    return std::string("task ") + task + " (the patient's score " + ValueText(score) +
           " against a control mean of " + ValueText(mean) + " and standard deviation of " +
           ValueText(sd) + ": z = " + ZText(score, mean, sd) + ", with " + SampleText(n) + ")";
}

std::string PairText(const TCaseInputs& in) {
    return "z = " + ZText(in.PatientX, in.ControlMeanX, in.ControlSdX) +
           " on task X and z = " + ZText(in.PatientY, in.ControlMeanY, in.ControlSdY) +
           " on task Y, a correlation of " + ValueText(in.ControlCorrelation) +
           " between the tasks, " + SampleText(in.ControlN);
}

// Runs one step of the analysis. An error of the library inside it (an
// argument outside a function's domain, a floating-point fault, a search or
// series that cannot finish) gets a first line in the user's terms from
// describe, naming the test and the values that are too extreme for it; the
// library's own message follows on a second line. A refusal already in the
// user's terms is passed on with the step's prefix (empty when the refusal
// names what it is about).
template <typename Step, typename Describe>
void RunStep(const Step& step, const Describe& describe, const std::string& refusal_prefix) {
    try {
        step();
    } catch (const ECaseTooExtreme& e) {
        if (refusal_prefix.empty()) {
            throw;
        }
        throw ECaseTooExtreme(refusal_prefix + e.what());
    } catch (const EArgumentError& e) {
        throw EArgumentError(describe() + "\n" + e.what());
    } catch (const EMathError& e) {
        throw ECaseMathError(describe() + "\n" + e.what());
    }
}

void TestTaskStep(const char* task, double score, double mean, double sd, const TCaseInputs& in,
                  const TRunContext& context, TDeficitResult& result) {
    const double n = static_cast<double>(in.ControlN);
    RunStep([&] { result = TestTask(score, mean, sd, n, context); },
            [&] {
                return std::string("The case is too extreme for the deficit test on ") +
                       TaskText(task, score, mean, sd, in.ControlN) + ".";
            },
            std::string("Task ") + task + ": ");
}

} // namespace

TCaseResults RunCaseAnalysis(const TCaseInputs& inputs, const TRunContext& context) {
    using ld = long double;
    const double n = static_cast<double>(inputs.ControlN);
    TCaseResults results;
    Clear_fp_faults();

    TestTaskStep("X", inputs.PatientX, inputs.ControlMeanX, inputs.ControlSdX, inputs, context,
                 results.DeficitX);
    TestTaskStep("Y", inputs.PatientY, inputs.ControlMeanY, inputs.ControlSdY, inputs, context,
                 results.DeficitY);

    if (inputs.Option == coCombined) {
        RunStep(
            [&] {
                results.Rsdt = RevisedDifferenceTest(
                    inputs.PatientX, inputs.PatientY, inputs.ControlMeanX, inputs.ControlSdX,
                    inputs.ControlMeanY, inputs.ControlSdY, n, inputs.ControlCorrelation);
                Raise_fp_fault_in(results.Rsdt.Psi, results.Rsdt.PTwoTailed);
            },
            [&] {
                return "The difference between the tasks is too extreme for the revised "
                       "standardized difference test (" +
                       PairText(inputs) + ").";
            },
            "");
    }

    RunStep(
        [&] {
            results.Bsdt = BayesianDifferenceTest(inputs);
            Raise_fp_fault_in(results.Bsdt.PercentEstimate, results.Bsdt.PValue,
                              results.Bsdt.PercentLower, results.Bsdt.PercentUpper);
        },
        [&] {
            return "The difference between the tasks is too extreme for the Bayesian "
                   "standardized difference test (" +
                   PairText(inputs) + ").";
        },
        "");

    RunStep(
        [&] {
            results.ZX = static_cast<double>(
                (static_cast<ld>(inputs.PatientX) - inputs.ControlMeanX) / inputs.ControlSdX);
            results.ZY = static_cast<double>(
                (static_cast<ld>(inputs.PatientY) - inputs.ControlMeanY) / inputs.ControlSdY);
            Raise_fp_fault_in(results.ZX, results.ZY);
        },
        [&] {
            return "The patient's scores lie too far from the control means for their z scores "
                   "to be shown (" +
                   PairText(inputs) + ").";
        },
        "");

    results.Classification = ClassifyDissociation(inputs.Option, results.DeficitX.MeetsDeficit,
                                                  results.DeficitY.MeetsDeficit,
                                                  results.Bsdt.PValue, results.Rsdt.PTwoTailed);
    return results;
}
