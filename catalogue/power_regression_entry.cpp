// The power of the test of a score against a regression prediction as a
// catalogue entry (power-regression), for a fixed patient: the patient's
// predictor values and the patient's true discrepancy from the score the
// population's equation predicts. The fields are the population's standard
// error of estimate and that discrepancy, both in the criterion's units (as
// power-deficit takes the population's SD and the patient's expected score);
// each predictor is a group instance (its population mean and SD and the
// patient's value) with the predictors' correlation matrix. The options are
// the alternative and the power question (alpha, n or the smallest n for a
// target power). The power is in closed form (non-central t).
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "analysis/regression/regression_power.h"
#include "analysis/shared/standardized_distance.h"
#include "catalogue_entries.h"
#include "distrib/locale_free_number.h"
#include "entry_builders.h"
#include "matrix_handling/matrix.h"
#include "plain_number.h"
#include "power_question.h"

namespace {

// The largest |theta| and squared distance the power's core takes.
constexpr double MaxTheta = 100;
// Both limits are inclusive. RunPowerRegression's refusals write them out as 100 and 10000, so a
// change here must be made in those texts as well.
constexpr long double MaxDistance = 1e4L;

// Theta = -2.5 with 6 decimals becomes "-2.500000".
std::string Decimals(long double value, int decimals) {
    return FormatCNumber("%.*Lf", decimals, value);
}

// Fills a TRegressionPowerProblem from the request, refusing bad input on the way, then asks for
// the power at n or for the smallest n, and last writes the report and named results from the same
// problem and report. The checks run in order of dependence: the standard error before the
// division by it, the distance before its limit, and the whole problem before any power call.
TAnalysisOutcome RunPowerRegression(const TAnalysisEntry& entry, const TCheckedRequest& request,
                                    const TRunContext& /*context: a closed form*/) {
    const double see = request.Values.at("Syx");
    // The field accepts any number, so this is where zero, negative and NaN values are stopped
    // before the division below.
    if (!(see > 0)) {
        return BadInput("Syx", "The population's standard error of estimate must be above 0; it "
                               "is " + request.Texts.at("Syx") + ".");
    }
    const double discrepancy = request.Values.at("ExpectedDiscrepancy");
    TRegressionPowerProblem problem;
    // The discrepancy in standard errors of estimate: -15 with a standard error of 6 gives -2.5.
    // The cast makes the division run in long double.
    problem.Theta = static_cast<long double>(discrepancy) / see;
    // The sign is dropped because either direction may be asked about; -100 and 100 themselves
    // pass, and a NaN is refused.
    if (!(std::fabs(problem.Theta) <= MaxTheta)) {
        return BadInput("ExpectedDiscrepancy",
                        "The patient's expected discrepancy must lie within 100 standard errors "
                        "of estimate of the prediction; it is " +
                            request.Texts.at("ExpectedDiscrepancy") + ", " +
                            PlainNumber(static_cast<double>(problem.Theta)) + " of them.");
    }
    const auto& predictors = request.Groups.at("predictor");
    const auto& names = request.GroupNames.at("predictor");
    const std::size_t k = predictors.size();
    std::vector<long double> z;
    for (const auto& predictor : predictors) {
        // Mean 50, SD 10 and value 55 give z = 0.5. The scores follow the order of the predictors,
        // which must also be the order of the matrix's rows.
        z.push_back((static_cast<long double>(predictor.at("Value")) - predictor.at("Mean")) /
                    predictor.at("Sd"));
    }
    std::vector<double> correlations;
    // Without predictors the matrix is not looked up at all, correlations stays empty and
    // PredictorDistance keeps the value the problem was created with.
    if (k > 0) {
        for (const std::vector<double>& row : request.Matrices.at("correlations")) {
            correlations.insert(correlations.end(), row.begin(), row.end());
        }
        // The distance is written straight into the problem. For a single predictor it is z
        // squared, so z = 0.5 gives 0.25.
        if (!StandardizedSquaredDistance(correlations, z, problem.PredictorDistance)) {
            return BadInput("correlations",
                            "The predictors' correlation matrix is not positive definite (a "
                            "predictor is, or is nearly, a linear function of the others).");
        }
        if (!(problem.PredictorDistance <= MaxDistance)) {
            return BadInput("predictor",
                            "The patient's predictor values lie too far from the population's "
                            "means: the squared distance " +
                                PlainNumber(static_cast<double>(problem.PredictorDistance)) +
                                " is above 10000.");
        }
    }
    problem.Predictors = static_cast<std::int32_t>(k);
    problem.Alpha = CheckedNumber(request, "alpha");
    problem.Alternative = CheckedAlternative(request);
    // Here "drawn" is the choice tested for, so the default, "fixed", gives false.
    problem.PatientDrawn = request.Options.at("patient") == "drawn";

    TPowerReportInput report;
    report.AtN = !CheckedFlag(request, "sample-size");
    // No predictors need 3 controls, one needs 4. The help given to AddPowerQuestionOptions below
    // states this rule in words and must follow any change.
    const std::int32_t smallest = problem.Predictors + 3;
    if (report.AtN) {
        const auto n = static_cast<std::int32_t>(CheckedNumber(request, "n"));
        if (n < smallest) {
            return BadInput("n", "The test against a regression prediction with " +
                                     std::to_string(k) + (k == 1 ? " predictor" : " predictors") +
                                     " needs at least " + std::to_string(smallest) +
                                     " controls; n is " + std::to_string(n) + ".");
        }
        // A second limit on n, from above, which depends on theta and the other settings; the
        // problem must therefore be complete by now. Since the power cannot be given at the n
        // asked for, the refusal names the largest n that can be used and the value the power
        // tends to.
        const std::int32_t reachable = RegressionLargestReachableN(problem, n);
        if (reachable < n) {
            return BadInput("n", "With the patient " +
                                     PlainNumber(static_cast<double>(problem.Theta)) +
                                     " standard errors of estimate from the prediction the power "
                                     "can be computed for at most " +
                                     std::to_string(reachable) + " controls; n is " +
                                     std::to_string(n) + ". The power tends to " +
                                     PlainNumber(static_cast<double>(
                                         RegressionLimitingPower(problem))) +
                                     " as n grows.");
        }
        report.AtNResult = ClosedFormPower(n, RegressionPower(problem, n));
    } else {
        report.Target = CheckedNumber(request, "power");
        // Alpha, the alternative and the patient's mode travel inside the problem, so the target
        // is the only other thing the search needs. Neither check on n above applies to this path.
        report.Search = RegressionSampleSize(problem, report.Target);
    }

    TAnalysisOutcome outcome;
    std::vector<std::string>& lines = outcome.ReportLines;
    lines.push_back(problem.PatientDrawn
                        ? "Power of the test of a score against a regression prediction (a "
                          "patient drawn about the expected discrepancy)"
                        : "Power of the test of a score against a regression prediction (a fixed "
                          "patient)");
    lines.push_back("");
    lines.push_back(" Standard error of estimate in the population: " + PlainNumber(see));
    lines.push_back(" The patient's expected discrepancy from the prediction: " +
                    PlainNumber(discrepancy) + " (" +
                    Decimals(problem.Theta, 6) + " standard errors of estimate)");
    // The predictors are numbered from x1 in the order given; with none the loop adds nothing and
    // the branch below says so instead.
    for (std::size_t i = 0; i < k; ++i) {
        const auto& p = predictors[i];
        lines.push_back(" Predictor x" + std::to_string(i + 1) + " (" + names[i] +
                        "): population mean " + PlainNumber(p.at("Mean")) + ", SD " +
                        PlainNumber(p.at("Sd")) + "; the patient's value " +
                        PlainNumber(p.at("Value")));
    }
    if (k > 0) {
        lines.push_back(" Correlations of the predictors from " +
                        request.MatrixNames.at("correlations"));
        lines.push_back(" The patient's squared distance from the predictors' means: " +
                        Decimals(problem.PredictorDistance, 6));
    } else {
        lines.push_back(" No predictors: the prediction is the population's mean");
    }
    lines.push_back(" Alternative: " + std::string(AlternativeName(problem.Alternative)) +
                    "; alpha " + PlainNumber(problem.Alpha));
    // The wording must match what PatientDrawn makes the power functions assume, as it is the
    // reader's only account in the report of which quantities vary.
    lines.push_back(
        problem.PatientDrawn
            ? " The patient's score is drawn about the population's prediction plus the expected "
              "discrepancy, with the population's error of estimate (--patient drawn), and the "
              "controls afresh: the convention of the profile's and the deficit test's power"
            : " The patient is fixed at the expected discrepancy (--patient fixed, the default); "
              "only the controls are drawn afresh, their predictor means and SDs taken at the "
              "population's values in the patient's leverage");
    lines.push_back(" Power in closed form (non-central t)");
    lines.push_back("");
    // The strings are moved out of the returned list, which lasts until the loop is done.
    for (std::string& line : PowerAnswerLines(report, false)) {
        lines.push_back(std::move(line));
    }

    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(TextValue("Alternative", AlternativeName(problem.Alternative)));
    v.push_back(NumberValue("Alpha", problem.Alpha));
    v.push_back(IntegerValue("Predictors", problem.Predictors));
    // Theta and the distance are rounded to double here, after all calculations with them are
    // finished.
    v.push_back(NumberValue("Theta", static_cast<double>(problem.Theta)));
    v.push_back(NumberValue("PredictorDistance", static_cast<double>(problem.PredictorDistance)));
    v.push_back(TextValue("Patient", problem.PatientDrawn ? "drawn" : "fixed"));
    AddPowerAnswerValues(report, v);
    // PredictorValues and Correlations are left out altogether when there are no predictors, so a
    // reader of the results should take Predictors = 0 as the sign not to expect them.
    if (k > 0) {
        std::vector<TResultValue> members;
        for (std::size_t i = 0; i < k; ++i) {
            // These are the values as entered, not the z scores; the standardized predictors show
            // up in the results only through PredictorDistance.
            members.push_back(GroupValue(names[i], {NumberValue("Mean", predictors[i].at("Mean")),
                                                    NumberValue("Sd", predictors[i].at("Sd")),
                                                    NumberValue("Value", predictors[i].at("Value"))}));
        }
        v.push_back(GroupValue("PredictorValues", std::move(members)));
        v.push_back(MatrixValue("Correlations", correlations, names));
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

// Declares the entry and ties it to RunPowerRegression, which looks up "Syx",
// "ExpectedDiscrepancy", "predictor", "correlations" and "patient" by exactly these spellings.
TAnalysisEntry PowerRegressionEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-regression";
    entry.Title = "Power to detect a score below (or above) a regression prediction";
    entry.Description =
        "How likely is the test of a score against a regression prediction to detect a given "
        "patient's discrepancy with a given number of controls, or how many controls does it "
        "take to reach a power? The patient is fixed: the patient's predictor values and true "
        "discrepancy from the score the population's equation predicts, in the criterion's "
        "units (the discrepancy over the population's standard error of estimate is the "
        "standardized effect). Only the controls are drawn afresh, so as n grows the power "
        "tends to 1 when that effect lies beyond the normal critical value and to 0 when it "
        "does not (the controls' predictor means and SDs enter at the population's values). "
        "--patient drawn lets the patient's score vary too, as the profile's power does. The "
        "power is in closed form (non-central t).";
    // The two trailing numbers are the fields: standard error 6 and discrepancy -15, so theta =
    // -2.5. The predictor lies at z = 0.5, and n = 30 is above the minimum of 4. For a one-sided
    // test at alpha 0.05 theta is beyond the normal critical value of -1.645, so with the patient
    // fixed the power tends to 1 as n grows.
    entry.Example = "power-regression --predictor 50 10 55 --correlations r1.csv --n 30 6 -15";
    // The order is the one in which the example gives the values. Neither limit is enforced by the
    // field checks; RunPowerRegression applies them.
    entry.Fields = {
        MakeField("Syx", "Standard error of estimate in the population:", "a number greater than 0",
                  TFieldCheck::AnyNumber, "SEE"),
        MakeField("ExpectedDiscrepancy",
                  "Patient's expected discrepancy from the prediction:", "a number",
                  TFieldCheck::AnyNumber, "DISCREPANCY"),
    };
    entry.Options.push_back(AlternativeOption(TAlternative::Less,
                                              "the patient's score below the prediction",
                                              "the patient's score above the prediction"));
    // The default is "fixed", whereas the profile entries default to "drawn", so powers from the
    // two kinds of entry rest on different assumptions unless --patient is given.
    entry.Options.push_back(MakeChoice(
        "patient", "The patient",
        "fixed: the patient's score is the expected discrepancy itself and only the controls are "
        "drawn (the controls' predictor means and SDs at the population's values in the "
        "leverage); drawn: the patient's score varies about it with the population's error of "
        "estimate, as in the profile's and the deficit test's power",
        {{"fixed", "fixed at the expected discrepancy"},
         {"drawn", "drawn about the expected discrepancy"}},
        "fixed", "HOW"));
    AddPowerQuestionOptions(entry, "The number of controls at which to find the power (at least "
                                   "the number of predictors plus 3)");
    TCatalogueGroup group;
    group.Key = "predictor";
    group.Caption = "Predictor";
    group.Help = "A predictor's population mean and SD and the patient's value (repeat for each)";
    group.Fields = {
        MakeField("Mean", "Mean of the population:", "a number", TFieldCheck::AnyNumber, "MEAN"),
        MakeField("Sd", "Standard deviation of the population:", "a number greater than 0",
                  TFieldCheck::PositiveSd, "SD"),
        MakeField("Value", "Patient's value:", "a number", TFieldCheck::AnyNumber, "VALUE"),
    };
    // Zero makes the predictors optional, which is why RunPowerRegression tests k > 0 before it
    // touches the matrix.
    group.MinimumCount = 0;
    group.MaximumCount = MatrixCapacity;
    entry.Groups.push_back(group);
    // The sample is the smallest matrix there can be: a heading and the single correlation 1 of
    // one predictor with itself.
    entry.Matrices.push_back(CorrelationsMatrix(
        "the population's correlations of the predictors in the order given", "visit1\n1\n"));
    // Nothing is captured and the parameter hides the local entry, so the stored function stays
    // valid after this one returns.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
                   const TRunContext& context) {
        return RunPowerRegression(entry, request, context);
    };
    return entry;
}
