// The test of an obtained score against the score a control regression
// predicts, as two catalogue entries: `regression`, whose equation is built
// from the controls' summaries (or their raw scores), and
// `regression-equation`, a published equation with the predictors' means,
// SDs and correlations.
//
// Each predictor is an instance of a repeatable group (its control mean and
// SD and the patient's value; a published equation adds its slope). The
// correlations are one matrix: for `regression` the criterion first, then
// the predictors in the order given (the catalogue's matrices hold the
// entry's task first, as the tests with covariates do), so that each
// predictor's correlation with the criterion is the matrix's first row; for
// `regression-equation` the predictors alone. With raw control data
// (`--controls FILE --task CRITERION --predictor-column COLUMN VALUE`) the
// means, SDs, correlations and n come from the file.
//
// The published equation is an entry of its own: its fields (intercept,
// standard error of estimate) and its matrix's order differ from those of
// the built equation, and an entry's fields are fixed.
#include <cmath>
#include <cstdint>

#include "analysis/regression/regression_analysis.h"
#include "analysis/regression/regression_report.h"
#include "analysis/report_number.h"
#include "catalogue_entries.h"
#include "entry_builders.h"
#include "entry_pictures.h"
#include "matrix_handling/matrix.h"
#include "plain_number.h"

namespace {

// The inputs of a checked request of either entry.
TRegressionInputs Inputs(const TCheckedRequest& request, bool equation) {
    TRegressionInputs inputs;
    // Source decides which members are meaningful. An equation fills Slopes, Intercept and
    // StandardErrorOfEstimate; summaries fill CriterionCorrelations, CriterionMean and
    // CriterionSd. The rest of the members set here are common to both.
    inputs.Source = equation ? TRegressionSource::Equation : TRegressionSource::Summaries;
    inputs.ControlN = static_cast<std::int32_t>(std::trunc(request.Values.at("ControlN")));
    inputs.PatientScore = request.Values.at("PatientScore");
    inputs.Alternative = CheckedAlternative(request);
    inputs.Level = CheckedNumber(request, "level");
    // The key must be in the request even when no predictor was given, which the group's minimum
    // count of 0 permits; at() throws on a missing key.
    const auto& predictors = request.Groups.at("predictor");
    const std::size_t k = predictors.size();
    for (const auto& predictor : predictors) {
        inputs.PredictorMeans.push_back(predictor.at("Mean"));
        inputs.PredictorSds.push_back(predictor.at("Sd"));
        inputs.PatientPredictors.push_back(predictor.at("Value"));
        if (equation) {
            inputs.Slopes.push_back(predictor.at("Slope"));
        }
    }
    // Looked up with find because a request may carry no matrix. Both correlation vectors then
    // stay empty, and it is left to the analysis to deal with that.
    const auto matrix = request.Matrices.find("correlations");
    const std::size_t skip = equation ? 0 : 1; // the criterion's row and column
    if (matrix != request.Matrices.end()) {
        const auto& rows = matrix->second;
        // For built equations the matrix needs k + 1 rows and columns, for published ones k; the
        // indexing does not check this. With the example matrix 1, 0.8 / 0.8, 1 and one predictor,
        // rows[0][1] gives the criterion correlation 0.8 and rows[1][1] gives the predictor block,
        // a single 1. With k predictors the block is flat, row i and column j being at k * i + j.
        for (std::size_t i = 0; i < k; ++i) {
            if (!equation) {
                inputs.CriterionCorrelations.push_back(rows[0][i + skip]);
            }
            for (std::size_t j = 0; j < k; ++j) {
                inputs.PredictorCorrelations.push_back(rows[i + skip][j + skip]);
            }
        }
    }
    // Each entry declares only its own pair of these fields, so reading the other pair would make
    // at() throw.
    if (equation) {
        inputs.Intercept = request.Values.at("Intercept");
        inputs.StandardErrorOfEstimate = request.Values.at("Syx");
    } else {
        inputs.CriterionMean = request.Values.at("CriterionMean");
        inputs.CriterionSd = request.Values.at("CriterionSd");
    }
    return inputs;
}

// Describes the predictors as the user gave them, for the report's input section. They are
// numbered from x1, and the name follows in brackets.
std::vector<std::string> PredictorLines(const TCheckedRequest& request, bool equation) {
    std::vector<std::string> lines;
    const auto& predictors = request.Groups.at("predictor");
    const auto& names = request.GroupNames.at("predictor");
    for (std::size_t i = 0; i < predictors.size(); ++i) {
        const auto& p = predictors[i];
        // With the published example the line reads "slope 0.84; control mean 50, SD 10; patient's
        // value 55" after the name. The brackets around the conditional are needed, since + binds
        // tighter than ?: and would otherwise swallow the condition.
        lines.push_back(" Predictor x" + std::to_string(i + 1) + " (" + names[i] + "): " +
                        (equation ? "slope " + PlainNumber(p.at("Slope")) + "; " : "") +
                        "control mean " + PlainNumber(p.at("Mean")) + ", SD " +
                        PlainNumber(p.at("Sd")) + "; patient's value " + PlainNumber(p.at("Value")));
    }
    const auto source = request.MatrixNames.find("correlations");
    // The source line is dropped when there are no predictors to correlate, or when no name was
    // recorded for the matrix.
    if (!predictors.empty() && source != request.MatrixNames.end() && !source->second.empty()) {
        lines.push_back(std::string(" Correlations (") +
                        (equation ? "the predictors" : "the criterion, then the predictors") +
                        ") from " + source->second);
    }
    return lines;
}

// Runs either entry, with equation telling them apart. It must match the flag the entry's group
// and matrix were built with, because it decides which keys are read and whether the matrix's
// first row is the criterion's.
TAnalysisOutcome RunRegression(const TAnalysisEntry& entry, const TCheckedRequest& request,
                               const TRunContext& context, bool equation) {
    // The flag is tested first because the built entry has no Syx field and at() would throw for
    // it. The field is declared as AnyNumber, so the bound is enforced here, and the negated
    // comparison refuses NaN as well as 0 and negative values.
    if (equation && !(request.Values.at("Syx") > 0)) {
        return BadInput("Syx", "The equation's standard error of estimate must be above 0; it is " +
                                   request.Texts.at("Syx") + ".");
    }
    const TRegressionInputs inputs = Inputs(request, equation);
    const TRegressionAnalysisResult result = RunRegressionAnalysis(inputs, context);

    TAnalysisOutcome outcome;
    std::vector<std::string> input_lines = InputLines(entry, request);
    for (const std::string& line : PredictorLines(request, equation)) {
        input_lines.push_back(line);
    }
    WriteRegressionReport(inputs, result, input_lines, outcome.ReportLines,
                          request.DecimalSeparator);

    // Names are in the order of the request, as are the vectors in inputs. result.Slopes must keep
    // that order too, since slope i is published under names[i].
    const auto& names = request.GroupNames.at("predictor");
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    // Tells a reader of the values whether the intercept, slopes and Syx below were taken from a
    // publication or worked out from the controls' summaries.
    v.push_back(TextValue("Equation", equation ? "published" : "built"));
    v.push_back(TextValue("Alternative", AlternativeName(inputs.Alternative)));
    v.push_back(NumberValue("Level", inputs.Level));
    v.push_back(IntegerValue("Predictors", result.K));
    v.push_back(NumberValue("Intercept", static_cast<double>(result.Intercept)));
    std::vector<TResultValue> slopes;
    for (std::size_t i = 0; i < result.Slopes.size(); ++i) {
        slopes.push_back(NumberValue(names[i], static_cast<double>(result.Slopes[i])));
    }
    v.push_back(GroupValue("Slopes", std::move(slopes)));
    // RSquared is written only when the analysis has one, so a reader of the values must not
    // expect the key to be there.
    if (result.HasRSquared) {
        v.push_back(NumberValue("RSquared", static_cast<double>(result.RSquared)));
    }
    v.push_back(NumberValue("Syx", static_cast<double>(result.Syx)));
    v.push_back(NumberValue("PatientScore", inputs.PatientScore));
    v.push_back(NumberValue("Predicted", static_cast<double>(result.Predicted)));
    v.push_back(NumberValue("Discrepancy", static_cast<double>(result.Discrepancy)));
    v.push_back(NumberValue("Leverage", static_cast<double>(result.H)));
    v.push_back(NumberValue("SNew", static_cast<double>(result.SNew)));
    v.push_back(NumberValue("T", static_cast<double>(result.T)));
    v.push_back(IntegerValue("Df", result.Df));
    v.push_back(NumberValue("PValue", static_cast<double>(result.PValue)));
    v.push_back(NumberValue("ZOP", static_cast<double>(result.ZOP)));
    v.push_back(IntervalValue("ZInterval", static_cast<double>(result.ZLower),
                              static_cast<double>(result.ZUpper)));
    // Percent means little without this side: it says whether the percentage counts controls below
    // or above. It comes from the result and not from the alternative, so the two need not be read
    // as the same thing.
    v.push_back(TextValue("PercentSide", result.Side == TBeyondSide::Below ? "below" : "above"));
    v.push_back(NumberValue("Percent", static_cast<double>(result.Percent)));
    v.push_back(IntervalValue("PercentInterval", static_cast<double>(result.PercentLower),
                              static_cast<double>(result.PercentUpper)));
    v.push_back(IntervalValue("PercentIntervalUnwidened",
                              static_cast<double>(result.PercentLowerUnwidened),
                              static_cast<double>(result.PercentUpperUnwidened)));
    // These are the inputs as given, grouped under each predictor's name, and the loop does
    // nothing when there are no predictors.
    std::vector<TResultValue> predictors;
    for (std::size_t i = 0; i < inputs.PatientPredictors.size(); ++i) {
        predictors.push_back(GroupValue(
            names[i], {NumberValue("Mean", inputs.PredictorMeans[i]),
                       NumberValue("Sd", inputs.PredictorSds[i]),
                       NumberValue("Value", inputs.PatientPredictors[i])}));
    }
    v.push_back(GroupValue("PredictorValues", std::move(predictors)));
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

// The order of the pushes is the order of the numbers after --predictor. Slope goes in first, so
// the published form is "0.84 50 10 55" and the built form "50 10 55"; moving a push would change
// what users must type.
TCatalogueGroup PredictorGroup(bool equation) {
    TCatalogueGroup group;
    group.Key = "predictor";
    group.Caption = "Predictor";
    if (equation) {
        group.Help = "A predictor's slope in the equation, its control mean and SD and the "
                     "patient's value (repeat for each)";
        group.Fields.push_back(
            MakeField("Slope", "Slope in the equation:", "a number", TFieldCheck::AnyNumber, "SLOPE"));
    } else {
        group.Help = "A predictor's control mean and SD and the patient's value (repeat for each)";
    }
    // The last argument lets the controls' raw scores supply the mean and SD, which applies only
    // when the equation is built. A published equation needs them typed in.
    group.Fields.push_back(MakeField("Mean", "Mean of the control sample:", "a number",
                                     TFieldCheck::AnyNumber, "MEAN", !equation));
    group.Fields.push_back(MakeField("Sd", "Standard deviation of the control sample:",
                                     "a number greater than 0", TFieldCheck::PositiveSd, "SD",
                                     !equation));
    group.Fields.push_back(
        MakeField("Value", "Patient's value:", "a number", TFieldCheck::AnyNumber, "VALUE"));
    // Predictors are optional as far as the catalogue is concerned, so code that reads the group
    // has to cope with an empty list.
    group.MinimumCount = 0;
    group.MaximumCount = MatrixCapacity;
    return group;
}

// The help text states the order that Inputs relies on when it skips the criterion's row. The
// example is left blank because each entry sets its own, the two matrices differing in size.
TCatalogueMatrix RegressionMatrix(bool equation) {
    return CorrelationsMatrix(equation ? "the controls' correlations of the predictors in the "
                                         "order given"
                                       : "the controls' correlations: the criterion first, then "
                                         "the predictors in the order given",
                              "");
}

} // namespace

TAnalysisEntry RegressionEntry() {
    TAnalysisEntry entry;
    entry.Name = "regression";
    entry.Title = "Score against a regression prediction";
    entry.Description =
        "Is the patient's score lower (or higher) than the score the controls' regression on "
        "the predictors (age, years of education, a first visit ...) predicts for the patient? "
        "The equation is built from the controls' means, SDs and correlations; the patient's "
        "discrepancy from the prediction is tested against the standard error for a new case, "
        "with the percentage of controls with a more extreme discrepancy and intervals. Change "
        "between two visits is this analysis with the first visit as the one predictor.";
    // The numbers after the matrix follow the fields: criterion mean 53, SD 10.5, n 30, score 40.
    // With a correlation of 0.8, the slope is 0.8 * 10.5 / 10 = 0.84 and the intercept 53 - 0.84 *
    // 50 = 11. The prediction for a patient value of 55 is then 11 + 0.84 * 55 = 57.2, and the
    // score of 40 falls 17.2 below it.
    entry.Example = "regression --predictor 50 10 55 --correlations r.csv 53 10.5 30 40";
    entry.Fields = {
        MakeField("CriterionMean", "Mean of the control sample on the criterion:", "a number",
                  TFieldCheck::AnyNumber, "MEAN", true),
        MakeField("CriterionSd", "Standard deviation of the control sample on the criterion:",
                  "a number greater than 0", TFieldCheck::PositiveSd, "SD", true),
        MakeField("ControlN", "Sample size of the control sample:", "a whole number greater than 2",
                  TFieldCheck::SampleSize, "N", true),
        MakeField("PatientScore", "Patient's score on the criterion:", "a number",
                  TFieldCheck::AnyNumber, "SCORE"),
    };
    // The default is one-sided, toward a score below the prediction, whereas the per-task tests of
    // the profile entry default to two-sided.
    entry.Options.push_back(AlternativeOption(TAlternative::Less,
                                              "the patient's score below the prediction",
                                              "the patient's score above the prediction"));
    entry.Options.push_back(LevelOption());
    entry.Groups.push_back(PredictorGroup(false));
    entry.Matrices.push_back(RegressionMatrix(false));
    // Two rows for one predictor, with the criterion (visit2) first. Swapping the columns would go
    // unnoticed for a single predictor because the matrix is symmetric, but with more predictors
    // it would mix up the correlations.
    entry.Matrices.back().ExampleText = "visit2,visit1\n1,0.8\n0.8,1\n";
    // With raw scores the criterion is the one column named by --task; each predictor names its
    // own through --predictor-column and is not counted here.
    entry.ControlColumnCount = 1;
    // The false must agree with the false given to PredictorGroup and RegressionMatrix above. With
    // true, Inputs would look for slopes that this entry's group does not have.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunRegression(entry, request, context, false);
    };
    entry.Picture = RegressionPictureData;
    return entry;
}

TAnalysisEntry RegressionEquationEntry() {
    TAnalysisEntry entry;
    entry.Name = "regression-equation";
    entry.Title = "Score against a published regression equation";
    entry.Description =
        "Is the patient's score lower (or higher) than a published regression equation "
        "predicts? The equation's intercept, slopes, standard error of estimate and sample size, "
        "with the predictors' means, SDs and correlations in the controls: without them the "
        "standard error for a new case, which grows with the patient's distance from the "
        "controls' predictor means, cannot be formed.";
    // This is the built entry's example in published form: intercept 11, slope 0.84, and a
    // standard error of 10.5 * sqrt((1 - 0.64) * 29 / 28) = 6.41151. Both describe the same
    // patient, so they make a handy check that the two routes agree.
    entry.Example = "regression-equation --predictor 0.84 50 10 55 --correlations r1.csv 11 "
                    "6.41151 30 40";
    // None of these fields carries the trailing true, so no raw control data can fill them. Syx
    // has only the AnyNumber check here; RunRegression refuses values that are not above 0.
    entry.Fields = {
        MakeField("Intercept", "Intercept of the equation:", "a number", TFieldCheck::AnyNumber,
                  "INTERCEPT"),
        MakeField("Syx", "Standard error of estimate of the equation:", "a number greater than 0",
                  TFieldCheck::AnyNumber, "SEE"),
        MakeField("ControlN", "Sample size of the control sample:", "a whole number greater than 2",
                  TFieldCheck::SampleSize, "N"),
        MakeField("PatientScore", "Patient's score on the criterion:", "a number",
                  TFieldCheck::AnyNumber, "SCORE"),
    };
    entry.Options.push_back(AlternativeOption(TAlternative::Less,
                                              "the patient's score below the prediction",
                                              "the patient's score above the prediction"));
    entry.Options.push_back(LevelOption());
    entry.Groups.push_back(PredictorGroup(true));
    entry.Matrices.push_back(RegressionMatrix(true));
    // One predictor makes a 1 by 1 matrix, since the criterion has no row here.
    entry.Matrices.back().ExampleText = "visit1\n1\n";
    // Passing true makes Inputs read the slopes and take the matrix from its first row, as the
    // group and matrix built with true above require.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunRegression(entry, request, context, true);
    };
    entry.Picture = RegressionPictureData;
    return entry;
}
