// The power of the profile test as two catalogue entries: power-profile, the
// patient's expected profile with the population's means, SDs (one group
// instance per task) and correlations, and power-profile-distance, the
// population distance Delta^2 of the patient's expected profile alone with
// the number of tasks (as profile and profile-distance take a profile or its
// distance). The options are the power question (alpha, n or the smallest n
// for a target power). The patient is a draw from the population shifted by
// the expected profile, so that with one task the power is the two-sided
// deficit test's. The power is in closed form (non-central F).
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "analysis/profile/profile_power.h"
#include "analysis/shared/standardized_distance.h"
#include "catalogue_entries.h"
#include "distrib/locale_free_number.h"
#include "entry_builders.h"
#include "matrix_handling/matrix.h"
#include "plain_number.h"
#include "power_question.h"

namespace {

// Answers a power question about a profile test in two ways that meet in one function.
// RunPowerProfile works out Delta^2 and the number of tasks from means, SDs, expected scores and
// correlations, while RunPowerProfileDistance takes the two numbers directly. Each checks its own
// input, including the limit below, before calling Answer, which does not check Delta^2 again.
// Answer finds the power or the smallest n, then builds the report lines and the named results
// from the same TPowerReportInput. The two entry functions at the end declare the keys that the
// run functions look up, so the spellings on the two sides must agree.
constexpr double MaxDeltaSquared = 1e4;

// Fixed-point text: 7.935 with 6 decimals gives "7.935000". The L in the format demands a long
// double, which the parameter's type ensures even when a caller passes a double.
std::string Decimals(long double value, int decimals) {
    return FormatCNumber("%.*Lf", decimals, value);
}

// The power question answered for Delta^2 and k: the report with the
// description's lines, and the named results with after's (the expected
// profile's tasks and correlations) after the answer's.
TAnalysisOutcome Answer(const TAnalysisEntry& entry, const TCheckedRequest& request,
                        long double delta_squared, std::int32_t k,
                        std::vector<std::string> description, std::vector<TResultValue> after) {
    const double alpha = CheckedNumber(request, "alpha");
    // Only the exact choice "fixed" fixes the patient; the other choice of PatientOption, "drawn",
    // gives false.
    const bool fixed = request.Options.at("patient") == "fixed";
    TPowerReportInput report;
    // AtN decides which half of the report is filled: AtNResult when true, Target and Search when
    // false. AddPowerAnswerValues branches on the same flag, so the unfilled half is not read
    // there.
    report.AtN = !CheckedFlag(request, "sample-size");
    // The smallest n grows with the tasks: 1 task needs 3 controls, 3 tasks need 5. NHelp states
    // the same rule in words and has to change with it.
    const std::int32_t smallest = k + 2;
    if (report.AtN) {
        // The n option is declared with bounds 1 and 10^8, which fit in 32 bits, so the narrowing
        // keeps the value.
        const auto n = static_cast<std::int32_t>(CheckedNumber(request, "n"));
        if (n < smallest) {
            return BadInput("n", "The profile test of " + std::to_string(k) +
                                     (k == 1 ? " task" : " tasks") + " needs at least " +
                                     std::to_string(smallest) + " controls; n is " +
                                     std::to_string(n) + ".");
        }
        report.AtNResult = ClosedFormPower(n, ProfilePower(delta_squared, k, n, alpha, fixed));
    } else {
        // The target is kept in the report as well as passed to the search, so the figure reported
        // is the one searched for. No n is read on this path.
        report.Target = CheckedNumber(request, "power");
        report.Search = ProfileSampleSize(delta_squared, k, alpha, report.Target, fixed);
    }
    TAnalysisOutcome outcome;
    std::vector<std::string>& lines = outcome.ReportLines;
    lines.push_back("Power of the test of a profile of " + std::to_string(k) +
                    (k == 1 ? " task" : " tasks") + " (its Mahalanobis distance)");
    lines.push_back("");
    for (std::string& line : description) {
        // The description was taken by value and is not read again, so its strings can be moved
        // out.
        lines.push_back(std::move(line));
    }
    lines.push_back(" The patient's expected squared distance from the population's mean: "
                    "Delta^2 = " + Decimals(delta_squared, 6));
    lines.push_back(" Alpha " + PlainNumber(alpha));
    lines.push_back(
        fixed ? " The patient is fixed at the expected profile (--patient fixed); only the "
                "controls are drawn afresh: the convention of the regression's power"
              : " The patient's scores are drawn about the expected profile as the population's "
                "vary (--patient drawn, the default), and the controls afresh");
    lines.push_back(" Power in closed form (non-central F)");
    lines.push_back("");
    // The returned list lives until the loop ends, which is what allows its strings to be moved
    // into the report.
    for (std::string& line : PowerAnswerLines(report, false)) {
        lines.push_back(std::move(line));
    }
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(NumberValue("Alpha", alpha));
    v.push_back(IntegerValue("Tasks", k));
    // The report line above prints Delta^2 from the long double; the named result carries it
    // rounded to double.
    v.push_back(NumberValue("DeltaSquared", static_cast<double>(delta_squared)));
    v.push_back(TextValue("Patient", fixed ? "fixed" : "drawn"));
    AddPowerAnswerValues(report, v);
    for (TResultValue& value : after) {
        v.push_back(std::move(value));
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

// Reduces the tasks to z scores, joins them with the correlations into Delta^2 and leaves the rest
// to Answer. Position ties the inputs together: z[i], names[i] and row i of the matrix must mean
// the same task, so none of them may be reordered alone.
TAnalysisOutcome RunPowerProfile(const TAnalysisEntry& entry, const TCheckedRequest& request) {
    const auto& tasks = request.Groups.at("task");
    const auto& names = request.GroupNames.at("task");
    // The group's declared counts, from 1 to MatrixCapacity, are what keep k above zero here and
    // small enough for the later cast to 32 bits.
    const std::size_t k = tasks.size();
    std::vector<long double> z;
    std::vector<std::string> description;
    std::vector<TResultValue> members;
    for (std::size_t i = 0; i < k; ++i) {
        const auto& t = tasks[i];
        // The cast comes first so that the subtraction and division run in long double. Mean 50,
        // SD 10 and expected score 35 give z = -1.5. The field's PositiveSd check is what keeps
        // the divisor from being zero.
        z.push_back((static_cast<long double>(t.at("Expected")) - t.at("Mean")) / t.at("Sd"));
        description.push_back(" Task " + std::to_string(i + 1) + " (" + names[i] +
                              "): population mean " + PlainNumber(t.at("Mean")) + ", SD " +
                              PlainNumber(t.at("Sd")) + "; the patient's expected score " +
                              PlainNumber(t.at("Expected")));
        // z.back() is the score pushed in this same pass; it is rounded to double for output only,
        // and the distance uses the unrounded value.
        members.push_back(GroupValue(names[i], {NumberValue("Mean", t.at("Mean")),
                                                NumberValue("Sd", t.at("Sd")),
                                                NumberValue("Expected", t.at("Expected")),
                                                NumberValue("Z", static_cast<double>(z.back()))}));
    }
    std::vector<double> correlations;
    // The rows are laid end to end, so with 3 tasks the entry for tasks i and j (from 0) sits at
    // 3i + j. The same flat copy later goes into the named results.
    for (const std::vector<double>& row : request.Matrices.at("correlations")) {
        correlations.insert(correlations.end(), row.begin(), row.end());
    }
    description.push_back(" Correlations of the tasks from " +
                          request.MatrixNames.at("correlations"));
    long double delta_squared = 0;
    // Delta^2 is used only after a true return. For z = -1.5, -1.2, 1 with every correlation .5 it
    // is 2 * (4.69 - 2.89 / 4) = 7.935; with a single task it is just z squared.
    if (!StandardizedSquaredDistance(correlations, z, delta_squared)) {
        return BadInput("correlations",
                        "The population's correlation matrix is not positive definite (a task "
                        "is, or is nearly, a linear function of the others): the distance "
                        "cannot be formed.");
    }
    // Written as a negated "<=" so that a NaN is refused too. The limit itself passes: one task at
    // z = 100 gives exactly 10000. The message spells the limit out as text, so a new
    // MaxDeltaSquared must be carried there.
    if (!(delta_squared <= MaxDeltaSquared)) {
        return BadInput("task", "The patient's expected profile lies too far from the "
                                "population's means: Delta^2 = " +
                                    PlainNumber(static_cast<double>(delta_squared)) +
                                    " is above 10000.");
    }
    std::vector<TResultValue> after;
    after.push_back(GroupValue("TaskValues", std::move(members)));
    after.push_back(MatrixValue("Correlations", correlations, names));
    return Answer(entry, request, delta_squared, static_cast<std::int32_t>(k),
                  std::move(description), std::move(after));
}

// Checks the two numbers itself because their fields accept any number, then calls Answer with no
// description lines and no extra results, as there are no tasks to list.
TAnalysisOutcome RunPowerProfileDistance(const TAnalysisEntry& entry,
                                         const TCheckedRequest& request) {
    const double tasks = request.Values.at("Tasks");
    // The range test must pass before the value is cast to an integer below. 2.5 is refused
    // because it truncates to 2, and a NaN fails the first comparison. The message takes its limit
    // from MatrixCapacity, whereas the field's help writes it out.
    if (!(tasks >= 1 && tasks <= MatrixCapacity && tasks == std::trunc(tasks))) {
        return BadInput("Tasks", "The number of tasks must be a whole number from 1 to " +
                                     std::to_string(MatrixCapacity) + "; it is " +
                                     request.Texts.at("Tasks") + ".");
    }
    const double delta_squared = request.Values.at("DeltaSquared");
    // Zero is accepted: it stands for an expected profile equal to the population's mean.
    if (!(delta_squared >= 0 && delta_squared <= MaxDeltaSquared)) {
        return BadInput("DeltaSquared",
                        "The population distance Delta^2 must lie between 0 and 10000; it is " +
                            request.Texts.at("DeltaSquared") + ".");
    }
    return Answer(entry, request, delta_squared, static_cast<std::int32_t>(tasks), {}, {});
}

// Shared by the two profile entries, so they offer the same choices and default. Answer compares
// the key "fixed" literally.
TCatalogueOption PatientOption() {
    return MakeChoice(
        "patient", "The patient",
        "drawn: the patient's scores vary about the expected profile as the population's do; "
        "fixed: they are the expected profile itself and only the controls are drawn, as in the "
        "regression's power",
        {{"drawn", "drawn about the expected profile"},
         {"fixed", "fixed at the expected profile"}},
        "drawn", "HOW");
}

const char* NHelp = "The number of controls at which to find the power (at least the number of "
                    "tasks plus 2)";

} // namespace

// Declares the entry that takes whole profiles; the keys "task", "Mean", "Sd", "Expected" and
// "correlations" are the ones RunPowerProfile reads.
TAnalysisEntry PowerProfileEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-profile";
    entry.Title = "Power to detect an unusual profile of several tasks";
    entry.Description =
        "How likely is the profile test (the patient's Mahalanobis distance from the controls' "
        "mean, as an F) to detect the patient's expected profile with a given number of "
        "controls, or how many controls does it take to reach a power? The population's "
        "means, SDs and correlations and the patient's expected score on each task give the "
        "population distance Delta^2; the patient's scores vary about the expected ones as the "
        "population's do. The power is in closed form (non-central F); with one task it is the "
        "two-sided deficit test's. --patient fixed holds the patient at the expected profile, as "
        "the regression's power does.";
    // These tasks have z = -1.5, -1.2 and 1, and n = 20 clears the minimum of 5 for three tasks.
    entry.Example = "power-profile --task 50 10 35 --task 50 10 38 --task 50 10 60 "
                    "--correlations r3.csv --n 20";
    entry.Options.push_back(PatientOption());
    AddPowerQuestionOptions(entry, NHelp);
    TCatalogueGroup task;
    task.Key = "task";
    task.Caption = "Task";
    task.Help = "A task's population mean and SD and the patient's expected score (repeat for "
                "each)";
    // The order is that of the values after --task: in "50 10 35" the mean is 50, the SD 10 and
    // the expected score 35.
    task.Fields = {
        MakeField("Mean", "Mean of the population:", "a number", TFieldCheck::AnyNumber, "MEAN"),
        MakeField("Sd", "Standard deviation of the population:", "a number greater than 0",
                  TFieldCheck::PositiveSd, "SD"),
        MakeField("Expected", "Patient's expected score:", "a number", TFieldCheck::AnyNumber,
                  "EXPECTED_SCORE"),
    };
    task.MinimumCount = 1;
    task.MaximumCount = MatrixCapacity;
    entry.Groups.push_back(task);
    entry.Matrices.push_back(
        CorrelationsMatrix("the population's correlations of the tasks in the order given",
                           "a,b,c\n1,.5,.5\n.5,1,.5\n.5,.5,1\n"));
    // The lambda's own entry parameter hides the local one and nothing is captured, so Run works
    // on the entry it is handed and keeps no reference to this function's local.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
                   const TRunContext& /*context: a closed form*/) {
        return RunPowerProfile(entry, request);
    };
    return entry;
}

TAnalysisEntry PowerProfileDistanceEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-profile-distance";
    entry.Title = "Power to detect an unusual profile, from its distance";
    entry.Description =
        "The power of the profile test from the population distance Delta^2 of the patient's "
        "expected profile (its squared Mahalanobis distance from the population's mean) and the "
        "number of tasks alone, at a given number of controls, or the smallest number of "
        "controls that reaches a power. The patient's scores are drawn about the expected "
        "profile (--patient fixed holds them at it, as the regression's power does). In closed "
        "form (non-central F).";
    // The same Delta^2 that three tasks at z = -1.5, -1.2 and 1 give when all correlations are .5.
    // With no options it asks for the power at the default n of 20.
    entry.Example = "power-profile-distance 7.935 3";
    // Delta^2 comes first and the number of tasks second, as in the example. AnyNumber leaves the
    // ranges named in the help to RunPowerProfileDistance.
    entry.Fields = {
        MakeField("DeltaSquared", "Population distance Delta^2 of the expected profile:",
                  "a number from 0 to 10000", TFieldCheck::AnyNumber, "DELTA2"),
        MakeField("Tasks", "Number of tasks:", "a whole number from 1 to 20",
                  TFieldCheck::AnyNumber, "K"),
    };
    entry.Options.push_back(PatientOption());
    AddPowerQuestionOptions(entry, NHelp);
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
                   const TRunContext& /*context: a closed form*/) {
        return RunPowerProfileDistance(entry, request);
    };
    return entry;
}
