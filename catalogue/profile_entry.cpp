// The profile of several tasks as catalogue entries: `profile`, the
// patient's scores with the controls' means, SDs (one repeatable group
// instance per task), correlation matrix and n; and `profile-distance`, the
// squared Mahalanobis distance alone with the number of tasks and n (as a
// published study may give it), then without the per-task tests.
//
// With the controls' raw scores (--controls FILE, then --task-column COLUMN
// SCORE for each task) the means, SDs, correlations and n are the file's
// summaries: each task is a group instance that names its column, the
// profile having no task column of its own.
#include <cmath>
#include <cstdint>

#include "analysis/profile/profile_analysis.h"
#include "analysis/profile/profile_report.h"
#include "catalogue_entries.h"
#include "entry_builders.h"
#include "entry_pictures.h"
#include "matrix_handling/matrix.h"
#include "plain_number.h"

namespace {

// Defines two catalogue entries that share one analysis: one starts from each task's summaries and
// a correlation matrix, the other from a squared distance already worked out. Each entry's Run
// function copies the checked request into TProfileInputs, with ReadOptions filling in the
// options, and passes it to RunProfileAnalysis. The result then goes two ways, to
// WriteProfileReport for the text and to AddResults for the named values. The keys looked up in
// the request are the ones the entry builders at the end declare, so a key has to be changed in
// both places.
void ReadOptions(const TCheckedRequest& request, TProfileInputs& inputs) {
    AbnormalityEstimatorFromName(request.Options.at("estimator"), inputs.Estimator);
    inputs.Level = CheckedNumber(request, "level");
    // The distance entry offers neither alternative nor alpha, so their absence is normal and the
    // defaults in TProfileInputs stand. The presence of alternative vouches for alpha too, so an
    // entry must offer both or neither.
    const auto alternative = request.Options.find("alternative");
    if (alternative != request.Options.end()) {
        inputs.TaskAlternative = CheckedAlternative(request);
        inputs.Alpha = CheckedNumber(request, "alpha");
    }
}

// Serves both entries. names is indexed only inside the loop over result.Tasks, which is why the
// distance entry can pass an empty list as long as its result holds no task tests.
void AddResults(const TAnalysisEntry& entry, const TCheckedRequest& request,
                const TProfileInputs& inputs, const TProfileAnalysisResult& result,
                const std::vector<std::string>& names, std::vector<TResultValue>& v) {
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(TextValue("Estimator", AbnormalityEstimatorName(result.Estimator)));
    v.push_back(NumberValue("Level", inputs.Level));
    v.push_back(IntegerValue("Tasks", result.K));
    v.push_back(IntegerValue("N", result.N));
    v.push_back(NumberValue("SquaredDistance", static_cast<double>(result.SquaredDistance)));
    v.push_back(NumberValue("TSquared", static_cast<double>(result.TSquared)));
    v.push_back(NumberValue("F", static_cast<double>(result.F)));
    v.push_back(IntegerValue("Df1", result.Df1));
    v.push_back(IntegerValue("Df2", result.Df2));
    v.push_back(NumberValue("PValue", static_cast<double>(result.PValue)));
    // Builds one estimate's group. DeltaSquared is left out where has_delta is false, as for the
    // predictive estimate, which is the test's p and has no distance of its own to show.
    const auto estimate = [](const char* key, const TProfileIndexEstimate& e, bool has_delta) {
        std::vector<TResultValue> members{NumberValue("Index", static_cast<double>(e.Index))};
        if (has_delta) {
            members.push_back(NumberValue("DeltaSquared", static_cast<double>(e.DeltaSquared)));
        }
        return GroupValue(key, std::move(members));
    };
    v.push_back(estimate("PlugIn", result.PlugIn, true));
    v.push_back(estimate("Predictive", result.Predictive, false));
    v.push_back(estimate("BiasCorrected", result.BiasCorrected, true));
    v.push_back(estimate("Median", result.Median, true));
    // All four estimates are written above whatever the user chose; this top-level Index repeats
    // the one that the estimator option selects.
    v.push_back(NumberValue("Index", static_cast<double>(ChosenEstimate(result).Index)));
    v.push_back(IntervalValue("DeltaSquaredInterval", static_cast<double>(result.DeltaSquaredLower),
                              static_cast<double>(result.DeltaSquaredUpper)));
    v.push_back(IntervalValue("IndexInterval", static_cast<double>(result.IndexLower),
                              static_cast<double>(result.IndexUpper)));
    v.push_back(IntervalValue("IndexIntervalUnwidened",
                              static_cast<double>(result.IndexLowerUnwidened),
                              static_cast<double>(result.IndexUpperUnwidened)));
    v.push_back(FlagValue("IntervalCollapsed", result.Collapsed));
    // TaskAlternative, BonferroniAlpha and TaskTests appear together or not at all, so a reader of
    // the values must treat them as optional.
    if (!result.Tasks.empty()) {
        v.push_back(TextValue("TaskAlternative", AlternativeName(inputs.TaskAlternative)));
        v.push_back(NumberValue("BonferroniAlpha", result.BonferroniAlpha));
        std::vector<TResultValue> tasks;
        // Task i means the same task in result.Tasks, result.ScoresZ, names and the three input
        // vectors, all in the order of the request. Reordering one of them alone would pair a
        // task's name with another task's score.
        for (std::size_t i = 0; i < result.Tasks.size(); ++i) {
            const TDeficitAnalysisResult& t = result.Tasks[i];
            // The task's name is the group's key. The flag uses a strict comparison: with alpha
            // 0.05 over 3 tasks the line is about 0.0167, so p = 0.016 is beyond it, while a p
            // exactly on the line is not.
            tasks.push_back(GroupValue(
                names[i], {NumberValue("Mean", inputs.ControlMeans[i]),
                           NumberValue("Sd", inputs.ControlSds[i]),
                           NumberValue("Score", inputs.PatientScores[i]),
                           NumberValue("Z", static_cast<double>(result.ScoresZ[i])),
                           NumberValue("T", static_cast<double>(t.T)),
                           NumberValue("PValue", static_cast<double>(t.PValue)),
                           FlagValue("BeyondBonferroni", t.PValue < result.BonferroniAlpha)}));
        }
        v.push_back(GroupValue("TaskTests", std::move(tasks)));
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
}

// Unpacks the request into parallel vectors, runs the analysis once, and builds the text and the
// values from that one result so that they cannot disagree.
TAnalysisOutcome RunProfile(const TAnalysisEntry& entry, const TCheckedRequest& request,
                            const TRunContext& context) {
    TProfileInputs inputs;
    // Request values are doubles, so the size is cut toward zero before the cast: 20 stays 20, and
    // 20.9 would become 20.
    inputs.ControlN = static_cast<std::int32_t>(std::trunc(request.Values.at("ControlN")));
    ReadOptions(request, inputs);
    const auto& tasks = request.Groups.at("task");
    const auto& names = request.GroupNames.at("task");
    // One push to each vector per task keeps the three the same length and in the order given,
    // which must also be the order of the matrix's rows and columns.
    for (const auto& task : tasks) {
        inputs.ControlMeans.push_back(task.at("Mean"));
        inputs.ControlSds.push_back(task.at("Sd"));
        inputs.PatientScores.push_back(task.at("Score"));
    }
    // Lays the matrix out row by row in one flat vector. With 3 tasks the cell in row i, column j
    // lands at 3 * i + j, so row 1, column 2 is entry 5. This holds only if every row has one
    // number per task.
    for (const std::vector<double>& row : request.Matrices.at("correlations")) {
        inputs.ControlCorrelations.insert(inputs.ControlCorrelations.end(), row.begin(), row.end());
    }
    const TProfileAnalysisResult result = RunProfileAnalysis(inputs, context);

    TAnalysisOutcome outcome;
    // The task lines are added here because WriteProfileReport takes the input lines as a finished
    // list; anything appended after that call would not reach the report.
    std::vector<std::string> input_lines = InputLines(entry, request);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        input_lines.push_back(" Task " + std::to_string(i + 1) + " (" + names[i] +
                              "): control mean " + PlainNumber(inputs.ControlMeans[i]) + ", SD " +
                              PlainNumber(inputs.ControlSds[i]) + "; patient's score " +
                              PlainNumber(inputs.PatientScores[i]));
    }
    // With raw control data the input lines already say where the
    // correlations came from.
    if (!request.FromControls) {
        input_lines.push_back(" Correlations of the tasks from " +
                              request.MatrixNames.at("correlations"));
    }
    WriteProfileReport(inputs, result, input_lines, outcome.ReportLines, request.DecimalSeparator);
    AddResults(entry, request, inputs, result, names, outcome.Values);
    return outcome;
}

// Both fields are declared as AnyNumber, so their ranges are enforced here, before the analysis
// runs. A bad value returns an outcome naming the field and quoting the text the user typed.
TAnalysisOutcome RunProfileDistance(const TAnalysisEntry& entry, const TCheckedRequest& request,
                                    const TRunContext& context) {
    const double tasks = request.Values.at("Tasks");
    // The condition is written as a negation so that NaN, for which every comparison is false, is
    // refused too. The trunc comparison refuses fractions such as 2.5. The test must come before
    // the cast to int32 below, since casting a double outside that type's range is undefined.
    if (!(tasks >= 1 && tasks <= MatrixCapacity && tasks == std::trunc(tasks))) {
        return BadInput("Tasks", "The number of tasks must be a whole number from 1 to " +
                                     std::to_string(MatrixCapacity) + "; it is " +
                                     request.Texts.at("Tasks") + ".");
    }
    const double d2 = request.Values.at("SquaredDistance");
    // Zero is accepted: it is the distance of a patient exactly at the controls' mean. NaN fails
    // the comparison and is refused.
    if (!(d2 >= 0)) {
        return BadInput("SquaredDistance", "The squared distance D^2 must be at or above 0; it is " +
                                               request.Texts.at("SquaredDistance") + ".");
    }
    TProfileInputs inputs;
    // The per-task vectors stay empty in this mode, so the number of tasks has to be given
    // explicitly; RunProfile leaves Tasks unset and supplies the vectors instead.
    inputs.DistanceOnly = true;
    inputs.SquaredDistance = d2;
    inputs.Tasks = static_cast<std::int32_t>(tasks);
    inputs.ControlN = static_cast<std::int32_t>(std::trunc(request.Values.at("ControlN")));
    ReadOptions(request, inputs);
    const TProfileAnalysisResult result = RunProfileAnalysis(inputs, context);
    TAnalysisOutcome outcome;
    WriteProfileReport(inputs, result, InputLines(entry, request), outcome.ReportLines,
                       request.DecimalSeparator);
    AddResults(entry, request, inputs, result, {}, outcome.Values);
    return outcome;
}

// Shared by both entries, so they offer the same choices and default. Each key is passed as typed
// to AbnormalityEstimatorFromName, so a key added here must be a name that function knows, and the
// default must be one of the keys.
TCatalogueOption EstimatorOption() {
    return MakeChoice("estimator", "Estimate of the abnormality index",
                      "How the proportion of controls with a more unusual profile is estimated",
                      {{"bias-corrected", "Bias-corrected (the sample distance less its bias)"},
                       {"median", "Median (the observed F at its median)"},
                       {"plug-in", "Plug-in (the sample distance as the population's)"},
                       {"predictive", "Predictive (the test's p)"}},
                      "bias-corrected", "ESTIMATOR");
}

} // namespace

TAnalysisEntry ProfileEntry() {
    TAnalysisEntry entry;
    entry.Name = "profile";
    entry.Title = "Profile of several tasks";
    entry.Description =
        "Is the patient's whole profile of scores on several tasks unusual? The patient's "
        "Mahalanobis distance from the controls' mean is tested (Hotelling's T^2 for a sample of "
        "one, as an F), with the estimated proportion of the control population whose profile "
        "is more unusual (the abnormality index) and its interval, and the deficit test on each "
        "task with a Bonferroni line. The controls may be given as their raw scores, a column "
        "of the file for each task.";
    // Each --task takes mean, SD and score in the order of the group's fields, and the last number
    // is ControlN. With every correlation .5, as in the matrix example below, the z scores are
    // -1.5, -1.2 and 1. Their squares sum to 4.69 and the square of their sum is 2.89, so D^2 = 2
    // * (4.69 - 2.89 / 4) = 7.935, the distance used in the example of profile-distance.
    entry.Example = "profile --task 50 10 35 --task 50 10 38 --task 50 10 60 --correlations r3.csv 20";
    // The final true marks a field that the controls' raw scores can supply. The patient's score
    // further down lacks it, since no control data can give it.
    entry.Fields = {
        MakeField("ControlN", "Sample size of the control sample:", "a whole number greater than 2",
                  TFieldCheck::SampleSize, "N", true),
    };
    entry.Options.push_back(EstimatorOption());
    entry.Options.push_back(LevelOption());
    entry.Options.push_back(AlternativeOption(TAlternative::TwoSided,
                                              "each task's deficit test: the patient below",
                                              "each task's deficit test: the patient above"));
    entry.Options.push_back(MakeNumeric("alpha", "Significance level of the per-task tests",
                                        "The level the Bonferroni line divides by the tasks",
                                        TOptionKind::Number, "0.05", 0, 1, "A", {}));
    TCatalogueGroup task;
    task.Key = "task";
    task.Caption = "Task";
    task.Help = "A task's control mean and SD and the patient's score (repeat for each)";
    task.Fields = {
        MakeField("Mean", "Mean of the control sample:", "a number", TFieldCheck::AnyNumber, "MEAN",
                  true),
        MakeField("Sd", "Standard deviation of the control sample:", "a number greater than 0",
                  TFieldCheck::PositiveSd, "SD", true),
        MakeField("Score", "Patient's score:", "a number", TFieldCheck::AnyNumber, "SCORE"),
    };
    // At least one task is needed to form a profile, and the upper bound follows from the matrix,
    // which has one row per task.
    task.MinimumCount = 1;
    task.MaximumCount = MatrixCapacity;
    entry.Groups.push_back(task);
    entry.Matrices.push_back(
        CorrelationsMatrix("the controls' correlations of the tasks in the order given",
                           "a,b,c\n1,.5,.5\n.5,1,.5\n.5,.5,1\n"));
    // The lambda captures nothing and takes the entry as a parameter. Capturing the local entry by
    // reference would leave it dangling once this function returns.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunProfile(entry, request, context);
    };
    entry.Picture = ProfilePictureData;
    return entry;
}

// Has no group, matrix or picture, and no alternative or alpha option, because a lone distance
// says nothing about single tasks. ReadOptions and AddResults both allow for these gaps.
TAnalysisEntry ProfileDistanceEntry() {
    TAnalysisEntry entry;
    entry.Name = "profile-distance";
    entry.Title = "Profile of several tasks from its distance";
    entry.Description =
        "The profile analysis from the patient's squared Mahalanobis distance D^2 alone, with "
        "the number of tasks and of controls: the test and the abnormality index with its "
        "interval, without the per-task tests.";
    entry.Example = "profile-distance 7.935 3 20";
    // The order of the fields is the order of the numbers on the command line: distance, tasks, n.
    // The hint for Tasks spells out 20 while RunProfileDistance checks MatrixCapacity, so the two
    // must be changed together.
    entry.Fields = {
        MakeField("SquaredDistance", "Squared Mahalanobis distance D^2:", "a number at or above 0",
                  TFieldCheck::AnyNumber, "D2"),
        MakeField("Tasks", "Number of tasks:", "a whole number from 1 to 20",
                  TFieldCheck::AnyNumber, "K"),
        MakeField("ControlN", "Sample size of the control sample:", "a whole number greater than 2",
                  TFieldCheck::SampleSize, "N"),
    };
    entry.Options.push_back(EstimatorOption());
    entry.Options.push_back(LevelOption());
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunProfileDistance(entry, request, context);
    };
    return entry;
}
