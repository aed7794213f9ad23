// The power of the profile test as a catalogue entry,
// power-profile-distance: the population distance Delta^2 of the patient's
// expected profile with the number of tasks. The options are the power
// question (alpha, n or the smallest n for a target power). The patient is a
// draw from the population shifted by the expected profile, so that with one
// task the power is the two-sided deficit test's. The power is in closed
// form (non-central F).
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "analysis/profile/profile_power.h"
#include "catalogue_entries.h"
#include "entry_builders.h"
#include "matrix_handling/matrix.h"
#include "plain_number.h"
#include "power_question.h"

namespace {

constexpr double MaxDeltaSquared = 1e4;

std::string Decimals(long double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    return buffer;
}

// The power question answered for Delta^2 and k: the report with the
// description's lines, and the named results with after's after the
// answer's.
TAnalysisOutcome Answer(const TAnalysisEntry& entry, const TCheckedRequest& request,
                        long double delta_squared, std::int32_t k,
                        std::vector<std::string> description, std::vector<TResultValue> after) {
    const double alpha = CheckedNumber(request, "alpha");
    TPowerReportInput report;
    report.AtN = !CheckedFlag(request, "sample-size");
    const std::int32_t smallest = k + 2;
    if (report.AtN) {
        const auto n = static_cast<std::int32_t>(CheckedNumber(request, "n"));
        if (n < smallest) {
            return BadInput("n", "The profile test of " + std::to_string(k) +
                                     (k == 1 ? " task" : " tasks") + " needs at least " +
                                     std::to_string(smallest) + " controls; n is " +
                                     std::to_string(n) + ".");
        }
        report.AtNResult = ClosedFormPower(n, ProfilePower(delta_squared, k, n, alpha));
    } else {
        report.Target = CheckedNumber(request, "power");
        report.Search = ProfileSampleSize(delta_squared, k, alpha, report.Target);
    }
    TAnalysisOutcome outcome;
    std::vector<std::string>& lines = outcome.ReportLines;
    lines.push_back("Power of the test of a profile of " + std::to_string(k) +
                    (k == 1 ? " task" : " tasks") + " (its Mahalanobis distance)");
    lines.push_back("");
    for (std::string& line : description) {
        lines.push_back(std::move(line));
    }
    lines.push_back(" The patient's expected squared distance from the population's mean: "
                    "Delta^2 = " + Decimals(delta_squared, 6));
    lines.push_back(" Alpha " + PlainNumber(alpha));
    lines.push_back(" Power in closed form (non-central F)");
    lines.push_back("");
    for (std::string& line : PowerAnswerLines(report, false)) {
        lines.push_back(std::move(line));
    }
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(NumberValue("Alpha", alpha));
    v.push_back(IntegerValue("Tasks", k));
    v.push_back(NumberValue("DeltaSquared", static_cast<double>(delta_squared)));
    AddPowerAnswerValues(report, v);
    for (TResultValue& value : after) {
        v.push_back(std::move(value));
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

TAnalysisOutcome RunPowerProfileDistance(const TAnalysisEntry& entry,
                                         const TCheckedRequest& request) {
    const double tasks = request.Values.at("Tasks");
    if (!(tasks >= 1 && tasks <= MatrixCapacity && tasks == std::trunc(tasks))) {
        return BadInput("Tasks", "The number of tasks must be a whole number from 1 to " +
                                     std::to_string(MatrixCapacity) + "; it is " +
                                     request.Texts.at("Tasks") + ".");
    }
    const double delta_squared = request.Values.at("DeltaSquared");
    if (!(delta_squared >= 0 && delta_squared <= MaxDeltaSquared)) {
        return BadInput("DeltaSquared",
                        "The population distance Delta^2 must lie between 0 and 10000; it is " +
                            request.Texts.at("DeltaSquared") + ".");
    }
    return Answer(entry, request, delta_squared, static_cast<std::int32_t>(tasks), {}, {});
}

const char* NHelp = "The number of controls at which to find the power (at least the number of "
                    "tasks plus 2)";

} // namespace

TAnalysisEntry PowerProfileDistanceEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-profile-distance";
    entry.Title = "Power to detect an unusual profile, from its distance";
    entry.Description =
        "The power of the profile test from the population distance Delta^2 of the patient's "
        "expected profile (its squared Mahalanobis distance from the population's mean) and the "
        "number of tasks alone, at a given number of controls, or the smallest number of "
        "controls that reaches a power. In closed form (non-central F).";
    entry.Example = "power-profile-distance 7.935 3";
    entry.Fields = {
        MakeField("DeltaSquared", "Population distance Delta^2 of the expected profile:",
                  "a number from 0 to 10000", TFieldCheck::AnyNumber, "DELTA2"),
        MakeField("Tasks", "Number of tasks:", "a whole number from 1 to 20",
                  TFieldCheck::AnyNumber, "K"),
    };
    AddPowerQuestionOptions(entry, NHelp);
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
                   const TRunContext& /*context: a closed form*/) {
        return RunPowerProfileDistance(entry, request);
    };
    return entry;
}
