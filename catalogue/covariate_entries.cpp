// The Bayesian tests that allow for covariates as catalogue entries: a
// deficit on one task (deficit-covariates) and the standardized difference
// between two tasks (difference-covariates). Their fields are those of the
// tests without covariates; a repeatable group adds each covariate (its
// control mean and SD and the patient's value) and a matrix gives the
// controls' correlations of the tasks and the covariates. With raw control
// data the covariates are columns of the controls file.
//
// They are entries of their own rather than the deficit and difference
// entries with a group: with covariates the test is always Bayesian, the
// difference is tested only by the Bayesian standardized difference test,
// and the report and results differ, so the entries without covariates keep
// options (--bayesian, --test udt|rsdt, --unstandardized) that would mean
// nothing here. The command line's `deficit --covariate ...` and
// `difference --covariate ...` are spellings of these entries.
#include <cmath>
#include <cstdint>

#include "analysis/covariates/covariate_deficit.h"
#include "analysis/covariates/covariate_difference.h"
#include "analysis/report_number.h"
#include "catalogue_entries.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/random_stream.h"
#include "entry_builders.h"
#include "plain_number.h"

namespace {

// The value is a long double because the formats passed in use the L modifier; a double argument,
// such as a correlation, is widened at the call.
std::string F(const char* format, long double value, char separator) {
    return FormatFixed(format, value, separator);
}

// The sample of a checked request: the tasks' fields, then the covariates.
TCovariateSample Sample(const TCheckedRequest& request, int tasks) {
    // Means, Sds, Names and the rows of Correlations share one index: the tasks first, then the
    // covariates. The patient's numbers are split instead, PatientScores by task and
    // PatientCovariates by covariate. With two tasks and one covariate, the covariate is Means[2]
    // but PatientCovariates[0]. The report and results code below relies on this layout.
    TCovariateSample sample;
    sample.Tasks = tasks;
    // The keys are those of the fields the entries borrow from the deficit and difference entries.
    // Renaming a field there makes at() throw std::out_of_range here when the analysis runs.
    const auto value = [&request](const char* key) { return request.Values.at(key); };
    if (tasks == 1) {
        sample.Means = {value("ControlMean")};
        sample.Sds = {value("ControlSd")};
        sample.PatientScores = {value("PatientScore")};
        sample.Names = {"the task"};
    } else {
        sample.Means = {value("ControlMeanX"), value("ControlMeanY")};
        sample.Sds = {value("ControlSdX"), value("ControlSdY")};
        sample.PatientScores = {value("PatientX"), value("PatientY")};
        sample.Names = {"task X", "task Y"};
    }
    // Only the names change with raw control data; the numbers are read under the same keys either
    // way. ControlColumns must hold one name per task, because the covariates' names are appended
    // after it and later looked up by position.
    if (request.FromControls) {
        sample.Names = request.ControlColumns;
    }
    // Values are doubles, so the sample size is cut to a whole number: 20.7 would become 20.
    sample.N = static_cast<std::int32_t>(std::trunc(value("ControlN")));
    const auto& covariates = request.Groups.at("covariate");
    const auto& names = request.GroupNames.at("covariate");
    // One pass per repetition of the group, in the order given. Names and numbers are matched by
    // position, so the group's name list must be at least as long as its value list.
    for (std::size_t c = 0; c < covariates.size(); ++c) {
        sample.Means.push_back(covariates[c].at("Mean"));
        sample.Sds.push_back(covariates[c].at("Sd"));
        sample.PatientCovariates.push_back(covariates[c].at("Value"));
        sample.Names.push_back(names[c]);
    }
    // Flattens the matrix row by row, so the entry of variables a and b lies at a * p + b for p
    // variables. Nothing is reordered: the rows must already list the tasks first and then the
    // covariates.
    for (const std::vector<double>& row : request.Matrices.at("correlations")) {
        sample.Correlations.insert(sample.Correlations.end(), row.begin(), row.end());
    }
    return sample;
}

// Collects the Monte Carlo options. The seed is also handed back through the parameter because
// settings keeps only the two start values derived from it, while the report and the results show
// the seed itself.
TMonteCarloSettings Settings(const TCheckedRequest& request, std::uint32_t& seed) {
    TMonteCarloSettings settings;
    settings.Alternative = CheckedAlternative(request);
    settings.Level = CheckedNumber(request, "level");
    // The option's upper limit of 10000000 fits a 32-bit signed integer.
    settings.Iterations = static_cast<std::int32_t>(CheckedNumber(request, "iterations"));
    // A double holds every 32-bit whole number exactly, so seeds up to 4294967295 survive the
    // conversion.
    seed = static_cast<std::uint32_t>(CheckedNumber(request, "seed"));
    Uniform_random_stream_seeds(seed, settings.Start.Seed1, settings.Start.Seed2);
    return settings;
}

// The inputs section: the settings, then each task and covariate, then
// where the correlations came from and the sample size.
std::vector<std::string> InputSection(const TCheckedRequest& request,
                                      const TCovariateSample& sample,
                                      const TMonteCarloSettings& settings, std::uint32_t seed,
                                      const std::string& level) {
    // k is the number of tasks and m the number of covariates, so covariate c has its name, mean
    // and SD at k + c and its patient value at c.
    const int k = sample.Tasks;
    const std::size_t m = sample.PatientCovariates.size();
    const char sep = request.DecimalSeparator;
    std::vector<std::string> lines;
    lines.push_back(" INPUTS:");
    lines.push_back(std::string(" Alternative hypothesis: ") +
                    AlternativeName(settings.Alternative));
    lines.push_back(" Level of the intervals: " + level);
    // The seed option starts at 1, so 0 cannot be a typed seed and is reported as the fixed start.
    lines.push_back(" Monte Carlo iterations: " + std::to_string(settings.Iterations) +
                    "; random generator: " +
                    (seed == 0 ? std::string("fixed start") : "seed " + std::to_string(seed)));
    lines.push_back("");
    for (int t = 0; t < k; ++t) {
        lines.push_back(" Controls on " + sample.Names[t] + ": mean " +
                        PlainNumber(sample.Means[t]) + ", SD " + PlainNumber(sample.Sds[t]) +
                        "; patient's score " + PlainNumber(sample.PatientScores[t]));
    }
    // The sample holds the tasks' correlation only inside its matrix; this line prints the
    // ControlCorrelation field. With one task there is no such field, and at() would throw without
    // the test on k.
    if (k == 2) {
        lines.push_back(" Correlation of the tasks in the controls: " +
                        PlainNumber(request.Values.at("ControlCorrelation")));
    }
    for (std::size_t c = 0; c < m; ++c) {
        lines.push_back(" Covariate " + sample.Names[k + c] + ": control mean " +
                        PlainNumber(sample.Means[k + c]) + ", SD " +
                        PlainNumber(sample.Sds[k + c]) + "; patient's value " +
                        PlainNumber(sample.PatientCovariates[c]));
    }
    if (request.FromControls) {
        lines.push_back(" Control statistics from the raw scores in " + request.ControlsName + ";");
        lines.push_back(" " + std::to_string(request.ControlRowsLeftOut) + " row" +
                        (request.ControlRowsLeftOut == 1 ? "" : "s") +
                        " left out for a missing value");
        if (request.ControlsReadAsWindows1252) {
            lines.push_back(WindowsEncodingLine());
        }
        // Means has one element per task and per covariate, so its size is also the order of the
        // matrix.
        const std::size_t p = sample.Means.size();
        lines.push_back(" Correlations of the controls (tasks, then covariates):");
        // Prints the full square, both halves and the diagonal. With tasks X and Y and one
        // covariate, p is 3 and the entry of Y with the covariate is element 1 * 3 + 2 = 5.
        for (std::size_t a = 0; a < p; ++a) {
            std::string row = "  " + sample.Names[a] + ":";
            for (std::size_t b = 0; b < p; ++b) {
                row += " " + F("%1.4Lf", sample.Correlations[a * p + b], sep);
            }
            lines.push_back(row);
        }
    } else {
        // A matrix supplied by the user is only named here, while one computed from raw scores is
        // printed above, since the user has not seen it. The numbers are in the results'
        // Correlations in both cases.
        lines.push_back(" Correlation matrix from " + request.MatrixNames.at("correlations"));
    }
    lines.push_back(" Control sample size: " + std::to_string(sample.N));
    return lines;
}

// The results that both tests share, after their own.
void AddSharedValues(std::vector<TResultValue>& v,
                     const TCovariateSample& sample, const TCovariateRegression& fit,
                     const TPosteriorSummary& test) {
    // The results hold doubles, so the long double figures are narrowed here; the report formats
    // the long double values themselves.
    v.push_back(IntervalValue("ZInterval", static_cast<double>(test.ZLower),
                              static_cast<double>(test.ZUpper)));
    // States which side Percent counts: "above" goes with the report's "a higher" and "below" with
    // "a lower", both taken from test.Above.
    v.push_back(TextValue("PercentSide", test.Above ? "above" : "below"));
    v.push_back(NumberValue("Percent", static_cast<double>(test.Percent)));
    v.push_back(IntervalValue("PercentInterval", static_cast<double>(test.PercentLower),
                              static_cast<double>(test.PercentUpper)));
    std::vector<TResultValue> expected;
    // One number per task, keyed by the task's name, so the group has one member for a deficit and
    // two for a difference.
    for (int t = 0; t < sample.Tasks; ++t) {
        expected.push_back(NumberValue(sample.Names[t], static_cast<double>(fit.Expected[t])));
    }
    v.push_back(GroupValue("ExpectedScores", std::move(expected)));
    std::vector<TResultValue> covariates;
    for (std::size_t c = 0; c < sample.PatientCovariates.size(); ++c) {
        // The covariate's place among all variables. For the first covariate of a two-task test i
        // is 2 while c stays 0, which is why the patient's value below uses c and the others use
        // i.
        const std::size_t i = static_cast<std::size_t>(sample.Tasks) + c;
        covariates.push_back(GroupValue(
            sample.Names[i], {NumberValue("Mean", sample.Means[i]), NumberValue("Sd", sample.Sds[i]),
                              NumberValue("Value", sample.PatientCovariates[c])}));
    }
    v.push_back(GroupValue("Covariates", std::move(covariates)));
    // The names label the rows and columns, so they must stay in the order of the matrix, tasks
    // before covariates.
    v.push_back(MatrixValue("Correlations", sample.Correlations, sample.Names));
}

// Refusals of the sample (an SD of 0, a matrix that is not positive
// definite, n too small for the covariates) are bad input, as a field's.
bool SampleRefused(const TCovariateSample& sample, TAnalysisOutcome& outcome) {
    // Runs the fit only to see whether it throws, and discards what it returns. Other exception
    // types are not turned into bad input and pass on to the caller.
    try {
        (void)FitCovariateRegression(sample);
    } catch (const EArgumentError& e) {
        outcome.Status = TOutcomeStatus::BadInput;
        // Every refusal is filed under the covariate group, whichever number caused it; the
        // message carries the actual reason.
        outcome.BadKey = "covariate";
        outcome.Message = e.what();
        return true;
    }
    return false;
}

// The report's lines of the test and of the percentage of controls with the
// patient's covariate values beyond the patient on what ("score" or
// "difference").
void AddTestLines(std::vector<std::string>& lines, long df, TAlternative alternative,
                  const TPosteriorSummary& test, const std::string& level, char sep,
                  const char* what) {
    // Shared by both tests so that their wording stays the same. The df comes from the result of
    // the test, and PLabel picks the label of the p value to suit the alternative hypothesis.
    lines.push_back(" Bayesian significance test: df = " + std::to_string(df) + ", " +
                    PLabel(alternative) + " = " + F("%1.5Lf", test.PValue, sep));
    // The side named here follows test.Above, not the alternative hypothesis, so a test for a
    // deficit can still report the percentage of controls obtaining a higher score.
    lines.push_back(std::string(" Estimated percentage of controls with the patient's covariate "
                                "values (+") +
                    level + " CI) obtaining " + (test.Above ? "a higher " : "a lower ") + what +
                    " than the patient");
    lines.push_back(" = " + F("%1.4Lf", test.Percent, sep) + "% (" + level +
                    " CI = " + F("%1.4Lf", test.PercentLower, sep) + "% to " +
                    F("%1.4Lf", test.PercentUpper, sep) + "%)");
}

// Runs the one-task test in a fixed order: build the sample, refuse a bad one, draw up the
// settings, test, then write the same result twice, as report lines and as values. A figure added
// to one of the two does not appear in the other by itself.
TAnalysisOutcome RunCovariateDeficit(const TAnalysisEntry& entry, const TCheckedRequest& request,
                                     const TRunContext& context) {
    const TCovariateSample sample = Sample(request, 1);
    TAnalysisOutcome outcome;
    // Must come before the test, whose call has no handler here: an EArgumentError thrown there
    // would leave this function instead of becoming a BadInput outcome. The early return leaves
    // the report and the values empty.
    if (SampleRefused(sample, outcome)) {
        return outcome;
    }
    std::uint32_t seed = 0;
    const TMonteCarloSettings settings = Settings(request, seed);
    // Placed directly before the test, after the trial fit and the settings, so that
    // floating-point faults left by those steps are cleared and not carried into it.
    Clear_fp_faults();
    const TCovariateDeficitResult result = CovariateDeficitTest(sample, settings, context);
    const TPosteriorSummary& test = result.Test;
    const char sep = request.DecimalSeparator;
    const std::string level = FormatLevelPercent(settings.Level, sep) + "%";

    // A reference into the outcome, so each push_back below fills the returned report directly.
    std::vector<std::string>& lines = outcome.ReportLines;
    lines = {"", " BAYESIAN TEST FOR A DEFICIT ON ONE TASK ALLOWING FOR COVARIATES", ""};
    for (const std::string& line : InputSection(request, sample, settings, seed, level)) {
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    lines.push_back(" Expected score on " + sample.Names[0] +
                    " for controls with the patient's covariate values = " +
                    F("%1.3Lf", result.Fit.Expected[0], sep));
    lines.push_back(" Adjusted z score (effect size) Z_CCC = " + F("%1.3Lf", result.ZCcc, sep) +
                    " (" + level + " CI = " + F("%1.3Lf", test.ZLower, sep) + " to " +
                    F("%1.3Lf", test.ZUpper, sep) + ")");
    // The last word completes the sentence "obtaining a lower score than the patient"; the
    // two-task test passes "difference" instead.
    AddTestLines(lines, result.Df, settings.Alternative, test, level, sep, "score");

    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(TextValue("Test", "BTD"));
    v.push_back(TextValue("Alternative", AlternativeName(settings.Alternative)));
    v.push_back(NumberValue("Level", settings.Level));
    v.push_back(IntegerValue("Iterations", settings.Iterations));
    // Written even when no seed was typed; 0 then stands for the fixed start, as in the report.
    v.push_back(IntegerValue("Seed", seed));
    v.push_back(IntegerValue("Df", result.Df));
    v.push_back(NumberValue("PValue", static_cast<double>(test.PValue)));
    v.push_back(NumberValue("ZCCC", static_cast<double>(result.ZCcc)));
    AddSharedValues(v, sample, result.Fit, test);
    // The inputs and the version close the list, after the shared results.
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

// Follows the same steps as RunCovariateDeficit with two tasks, and adds the prior, which goes to
// the test, the report's title and the results.
TAnalysisOutcome RunCovariateDifference(const TAnalysisEntry& entry,
                                        const TCheckedRequest& request,
                                        const TRunContext& context) {
    const TCovariateSample sample = Sample(request, 2);
    TAnalysisOutcome outcome;
    if (SampleRefused(sample, outcome)) {
        return outcome;
    }
    std::uint32_t seed = 0;
    const TMonteCarloSettings settings = Settings(request, seed);
    const TDifferencePrior prior = CheckedPrior(request);
    Clear_fp_faults();
    const TCovariateDifferenceResult result = CovariateDifferenceTest(sample, prior, settings, context);
    const TPosteriorSummary& test = result.Test;
    const char sep = request.DecimalSeparator;
    const std::string level = FormatLevelPercent(settings.Level, sep) + "%";
    // One string serves both the title and the Prior value, so the two cannot disagree.
    const std::string prior_name = PriorName(prior);

    std::vector<std::string>& lines = outcome.ReportLines;
    lines = {"",
             " BAYESIAN STANDARDIZED DIFFERENCE TEST ALLOWING FOR COVARIATES (" + prior_name +
                 " prior)",
             ""};
    for (const std::string& line : InputSection(request, sample, settings, seed, level)) {
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" OUTPUTS:");
    // Expected holds one score per task in the sample's order, X at 0 and Y at 1.
    for (int t = 0; t < 2; ++t) {
        lines.push_back(" Expected score on " + sample.Names[t] +
                        " for controls with the patient's covariate values = " +
                        F("%1.3Lf", result.Fit.Expected[t], sep));
    }
    // The adjusted z scores of the single tasks are given without intervals; ZLower and ZUpper
    // belong to the standardized difference on the next line.
    lines.push_back(" Adjusted z scores: Z_CCC on X = " + F("%1.3Lf", result.ZCccX, sep) +
                    ", on Y = " + F("%1.3Lf", result.ZCccY, sep));
    lines.push_back(" Adjusted standardized difference (effect size) Z_DCCC = " +
                    F("%1.3Lf", result.ZDccc, sep) + " (" + level +
                    " CI = " + F("%1.3Lf", test.ZLower, sep) + " to " +
                    F("%1.3Lf", test.ZUpper, sep) + ")");
    AddTestLines(lines, result.Df, settings.Alternative, test, level, sep, "difference");

    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(TextValue("Test", "BSDT"));
    v.push_back(TextValue("Alternative", AlternativeName(settings.Alternative)));
    v.push_back(NumberValue("Level", settings.Level));
    v.push_back(TextValue("Prior", prior_name));
    // A constant, because this entry runs no unstandardized test.
    v.push_back(FlagValue("Standardized", true));
    v.push_back(IntegerValue("Iterations", settings.Iterations));
    v.push_back(IntegerValue("Seed", seed));
    v.push_back(IntegerValue("Df", result.Df));
    v.push_back(NumberValue("PValue", static_cast<double>(test.PValue)));
    v.push_back(NumberValue("ZCCCX", static_cast<double>(result.ZCccX)));
    v.push_back(NumberValue("ZCCCY", static_cast<double>(result.ZCccY)));
    v.push_back(NumberValue("ZDCCC", static_cast<double>(result.ZDccc)));
    AddSharedValues(v, sample, result.Fit, test);
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

// The covariate group: with raw control data its mean and SD are the
// summaries of the covariate's column.
TCatalogueGroup CovariateGroup() {
    // The key and the field names are looked up as text in Sample ("covariate", then "Mean", "Sd"
    // and "Value"), so both places must change together.
    TCatalogueGroup group;
    group.Key = "covariate";
    group.Caption = "Covariate";
    group.Help = "A covariate's control mean and SD and the patient's value (repeat for each)";
    // The last argument says whether the controls file gives the field. Mean and Sd are true and
    // Value is false, so beside a controls file only the patient's value is typed. The order is
    // also that of the command line: in --covariate 12 3 10 the mean is 12, the SD 3 and the
    // patient's value 10.
    group.Fields = {
        MakeField("Mean", "Mean of the control sample:", "a number", TFieldCheck::AnyNumber, "MEAN",
                  true),
        MakeField("Sd", "Standard deviation of the control sample:", "a number greater than 0",
                  TFieldCheck::PositiveSd, "SD", true),
        MakeField("Value", "Patient's value:", "a number", TFieldCheck::AnyNumber, "SCORE", false),
    };
    // At least one covariate is required, so a checked request has a first repetition for Sample
    // to read.
    group.MinimumCount = 1;
    group.MaximumCount = MaxCovariates;
    return group;
}

// The help spells out the order that Sample depends on. Only the part about the tasks differs
// between the two entries, so it is passed in.
TCatalogueMatrix CovariateMatrix(const std::string& order, const std::string& example) {
    return CorrelationsMatrix("the controls' correlations: " + order +
                                  ", then the covariates in the order given",
                              example);
}

} // namespace

TAnalysisEntry DeficitCovariatesEntry() {
    TAnalysisEntry entry;
    entry.Name = "deficit-covariates";
    entry.Title = "Deficit on one task allowing for covariates";
    entry.Description =
        "Is the patient's score below (or above) what controls with the patient's covariate "
        "values (age, years of education ...) would produce? The Bayesian test regresses the "
        "task on the covariates in the controls and compares the patient with the expected "
        "score, drawing the regression from its posterior. `tarvelin-cli deficit --covariate "
        "...` is the same analysis.";
    entry.Example = "deficit-covariates --covariate 12 3 10 --correlations r.csv 100 15 20 75";
    // Copied from the entry without covariates, so captions, checks and keys stay the same in
    // both. Sample reads these keys when it is given one task.
    entry.Fields = DeficitEntry().Fields;
    entry.Options.push_back(AlternativeOption(TAlternative::Less, "the patient below the controls",
                                              "the patient above the controls"));
    entry.Options.push_back(LevelOption());
    entry.Options.push_back(IterationsOption({}));
    entry.Options.push_back(SeedOption({}));
    entry.Groups.push_back(CovariateGroup());
    // The example's r.csv: the task and years of education.
    entry.Matrices.push_back(
        CovariateMatrix("the task first", "score,education\n1,0.5\n0.5,1\n"));
    // One task column is read from a controls file, which also makes the command line's word
    // --task; the two-task entry has 2 and so --tasks with two values.
    entry.ControlColumnCount = 1;
    // The lambda captures nothing. Its entry parameter is the entry passed in at the run and hides
    // the local one, which belongs to this function call.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunCovariateDeficit(entry, request, context);
    };
    return entry;
}

TAnalysisEntry DifferenceCovariatesEntry() {
    TAnalysisEntry entry;
    entry.Name = "difference-covariates";
    entry.Title = "Difference between two tasks allowing for covariates";
    entry.Description =
        "Is the difference between the patient's standardized scores on tasks X and Y larger "
        "than controls with the patient's covariate values would show? The Bayesian "
        "standardized difference test on the tasks regressed on the covariates, under the "
        "calibrated prior (the default) or the standard prior. `tarvelin-cli difference "
        "--covariate ...` is the same analysis.";
    entry.Example = "difference-covariates --covariate 40 12 65 --correlations r2.csv 100 15 50 10 "
                    "0.6 20 70 50";
    // Sample reads these fields by key when it is given two tasks, among them ControlMeanX,
    // ControlSdY and PatientY.
    entry.Fields = DifferenceEntry().Fields;
    TCatalogueOption test;
    test.Key = "test";
    test.Caption = "Test";
    test.Help = "bsdt: the Bayesian standardized difference test, the only test with covariates";
    test.Kind = TOptionKind::Choice;
    // The single choice is also the default, so --test bsdt may be typed or left out with the same
    // effect. The run writes BSDT into the results itself.
    test.Choices = {{"bsdt", "Bayesian standardized difference test (BSDT)"}};
    test.Default = "bsdt";
    entry.Options.push_back(test);
    entry.Options.push_back(PriorOption({}));
    // Two-sided by default, where the one-task entry defaults to a patient below the controls.
    // Less and greater refer to X - Y, so swapping the tasks swaps their meaning.
    entry.Options.push_back(AlternativeOption(TAlternative::TwoSided,
                                              "the patient's X - Y below the controls'",
                                              "the patient's X - Y above the controls'"));
    entry.Options.push_back(LevelOption());
    entry.Options.push_back(IterationsOption({}));
    entry.Options.push_back(SeedOption({}));
    entry.Groups.push_back(CovariateGroup());
    // The example's r2.csv: the two tasks and age.
    entry.Matrices.push_back(CovariateMatrix(
        "task X, task Y", "x,y,age\n1,0.6,-0.3\n0.6,1,-0.2\n-0.3,-0.2,1\n"));
    entry.ControlColumnCount = 2;
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunCovariateDifference(entry, request, context);
    };
    return entry;
}
