// Power and sample size as two catalogue entries: for the tests of a deficit
// on one task (power-deficit) and for the tests of a difference between two
// tasks (power-difference). The fields are the population the controls come
// from and the patient's expected scores; the options choose the test (and
// the Bayesian test's prior), alpha, the alternative, whether to find the
// power at n controls or the smallest n reaching a power, and the simulation's settings where the
// test is simulated. The report and the named results are those of the power subcommand.
#include <cmath>
#include <cstdint>
#include <thread>

#include "analysis/power/sample_size_search.h"
#include "catalogue_entries.h"
#include "distrib/argument_checks.h"
#include "distrib/random_stream.h"
#include "power_report.h"

namespace {

TCatalogueField Field(const char* key, const char* caption, const char* accepts, TFieldCheck check,
                      const char* usage) {
    TCatalogueField field;
    field.Key = key;
    field.Caption = caption;
    field.Accepts = accepts;
    field.Check = check;
    field.Usage = usage;
    return field;
}

TCatalogueOption Choice(const char* key, const char* caption, const char* help,
                        std::vector<TOptionChoice> choices, const char* default_value,
                        const char* value_name) {
    TCatalogueOption option;
    option.Key = key;
    option.Caption = caption;
    option.Help = help;
    option.Kind = TOptionKind::Choice;
    option.Choices = std::move(choices);
    option.Default = default_value;
    option.ValueName = value_name;
    return option;
}

TCatalogueOption Numeric(const char* key, const char* caption, const char* help, TOptionKind kind,
                         const char* default_value, double minimum, double maximum,
                         const char* value_name, std::vector<TOptionCondition> only_when) {
    TCatalogueOption option;
    option.Key = key;
    option.Caption = caption;
    option.Help = help;
    option.Kind = kind;
    option.Default = default_value;
    option.Minimum = minimum;
    option.Maximum = maximum;
    option.ValueName = value_name;
    option.OnlyWhen = std::move(only_when);
    return option;
}

// The options after the test's own: alpha, the question, the simulation.
void AddQuestionOptions(TAnalysisEntry& entry, std::vector<TOptionCondition> simulated,
                        std::vector<TOptionCondition> bayesian) {
    entry.Options.push_back(Numeric("alpha", "Significance level (alpha)",
                                    "The significance level, between 0 and 1 (default 0.05)",
                                    TOptionKind::Number, "0.05", 0, 1, "X", {}));
    TCatalogueOption search;
    search.Key = "sample-size";
    search.Caption = "Find the smallest n for a power";
    search.Help = "Find the smallest number of controls that reaches the target power instead of "
                  "the power at n controls";
    search.Kind = TOptionKind::Flag;
    search.Default = "false";
    entry.Options.push_back(search);
    entry.Options.push_back(
        Numeric("n", "Number of controls", "The number of controls at which to find the power",
                TOptionKind::Integer, "20", 3, 100'000'000, "N", {{"sample-size", "false"}}));
    entry.Options.push_back(
        Numeric("power", "Target power", "The power the smallest n must reach, between 0 and 1",
                TOptionKind::Number, "0.8", 0, 1, "P", {{"sample-size", "true"}}));
    entry.Options.push_back(Numeric("runs", "Simulated runs",
                                    "Simulated runs (default 1000; 10000 for the revised "
                                    "standardized difference test)",
                                    TOptionKind::Integer, "", 1, static_cast<double>(MaxPowerRuns),
                                    "R", simulated));
    entry.Options.push_back(Numeric("iterations", "Monte Carlo iterations per run",
                                    "Monte Carlo iterations inside each run of a Bayesian test "
                                    "(default 10000)",
                                    TOptionKind::Integer, "10000", 1, 100'000'000, "K", bayesian));
    TCatalogueOption seed = SeedOption(simulated);
    seed.Help = "Start the runs' generator streams from seed S (a whole number from 1) instead of "
                "the fixed start";
    entry.Options.push_back(seed);
}

TAnalysisOutcome RunPower(const TAnalysisEntry& entry, const TCheckedRequest& request, int tasks,
                          const TRunContext& context) {
    TPowerProblem problem;
    if (!PowerTestFromName(request.Options.at("test"), problem.Test)) {
        throw EArgumentError("Unknown test \"" + request.Options.at("test") + "\".");
    }
    const auto value = [&request](const char* key) { return request.Values.at(key); };
    if (tasks == 1) {
        problem.Means = {value("PopulationMean")};
        problem.Sds = {value("PopulationSd")};
        problem.Correlations = {1};
        problem.Expected = {value("ExpectedScore")};
        problem.Names = {"the task"};
    } else {
        const double r = value("PopulationR");
        problem.Means = {value("PopulationMeanX"), value("PopulationMeanY")};
        problem.Sds = {value("PopulationSdX"), value("PopulationSdY")};
        problem.Correlations = {1, r, r, 1};
        problem.Expected = {value("ExpectedX"), value("ExpectedY")};
        problem.Names = {"task X", "task Y"};
        if (CheckedFlag(request, "standard-prior")) {
            problem.Prior = TDifferencePrior::Standard;
        }
    }
    problem.Alternative = CheckedAlternative(request);
    problem.Alpha = CheckedNumber(request, "alpha");
    problem.Runs = static_cast<std::int64_t>(CheckedNumber(request, "runs"));
    problem.Iterations = static_cast<std::int32_t>(CheckedNumber(request, "iterations"));
    const auto seed = static_cast<std::uint32_t>(CheckedNumber(request, "seed"));
    Uniform_random_stream_seeds(seed, problem.Start.Seed1, problem.Start.Seed2);
    // The result is the same for any number of threads.
    const unsigned cores = std::thread::hardware_concurrency();
    problem.Threads = cores > 0 ? static_cast<int>(cores) : 1;
    CheckPowerProblem(problem);

    TPowerReportInput report;
    report.Problem = &problem;
    report.Seed = seed;
    report.AtN = !CheckedFlag(request, "sample-size");
    if (report.AtN) {
        const auto n = static_cast<std::int32_t>(CheckedNumber(request, "n"));
        if (n < SmallestPowerN(problem)) {
            throw EArgumentError("The " + request.Options.at("test") + " test needs at least " +
                                 std::to_string(SmallestPowerN(problem)) + " controls; n is " +
                                 std::to_string(n) + ".");
        }
        report.AtNResult = PowerAtN(problem, n, context);
    } else {
        report.Target = CheckedNumber(request, "power");
        report.Search = SmallestSampleSize(problem, report.Target, context);
    }

    TAnalysisOutcome outcome;
    outcome.ReportLines = PowerReportLines(report);
    const bool simulated = !PowerTestIsAnalytic(problem.Test);
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(TextValue("Test", PowerTestName(problem.Test)));
    if (problem.Test == TPowerTest::Bsdt) {
        v.push_back(TextValue("Prior", problem.Prior == TDifferencePrior::Calibrated ? "calibrated"
                                                                                     : "standard"));
    }
    v.push_back(TextValue("Alternative", AlternativeName(problem.Alternative)));
    v.push_back(NumberValue("Alpha", problem.Alpha));
    const auto estimate = [](const std::string& key, const TPowerEstimate& e) {
        return GroupValue(key, {IntegerValue("N", e.N), NumberValue("Power", e.Power),
                                NumberValue("PowerSe", e.PowerSe)});
    };
    if (report.AtN) {
        v.push_back(IntegerValue("N", report.AtNResult.N));
        v.push_back(NumberValue("Power", report.AtNResult.Power));
        v.push_back(NumberValue("PowerSe", report.AtNResult.PowerSe));
    } else {
        const TSampleSizeResult& search = report.Search;
        v.push_back(NumberValue("TargetPower", report.Target));
        v.push_back(FlagValue("Reached", search.Reached));
        if (search.Reached) {
            v.push_back(IntegerValue("N", search.N));
            for (const TPowerEstimate& e : search.Tried) {
                if (e.N == search.N) {
                    v.push_back(NumberValue("Power", e.Power));
                    v.push_back(NumberValue("PowerSe", e.PowerSe));
                }
            }
        }
        // The numbers tried in the order tried, each a group named by its
        // place ("1", "2" ...).
        std::vector<TResultValue> tried;
        for (std::size_t i = 0; i < search.Tried.size(); ++i) {
            tried.push_back(estimate(std::to_string(i + 1), search.Tried[i]));
        }
        v.push_back(GroupValue("NTried", std::move(tried)));
        v.push_back(NumberValue("LimitingPower", static_cast<double>(search.LimitingPower)));
    }
    v.push_back(IntegerValue("Runs", simulated ? PowerRuns(problem) : 0));
    v.push_back(
        IntegerValue("Iterations", PowerTestIsBayesian(problem.Test) ? problem.Iterations : 0));
    if (simulated) {
        v.push_back(IntegerValue("Seed", seed));
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

TAnalysisEntry PowerDeficitEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-deficit";
    entry.Title = "Power to detect a deficit on one task";
    entry.Description =
        "How likely is a test of a deficit on one task to detect the patient's expected deficit "
        "with a given number of controls, or how many controls does it take to reach a power? "
        "The frequentist test's power has a closed form (non-central t); the Bayesian test's is "
        "simulated: each run draws the controls and the patient from the population and runs "
        "the test.";
    entry.Example = "power-deficit 100 15 70";
    entry.Fields = {
        Field("PopulationMean", "Mean of the population:", "a number", TFieldCheck::AnyNumber,
              "MEAN"),
        Field("PopulationSd", "Standard deviation of the population:", "a number greater than 0",
              TFieldCheck::PositiveSd, "SD"),
        Field("ExpectedScore", "Patient's expected score:", "a number", TFieldCheck::AnyNumber,
              "EXPECTED_SCORE"),
    };
    entry.Options.push_back(Choice(
        "test", "Test",
        "deficit: the frequentist test; bayesian-deficit: the Bayesian "
        "test",
        {{"deficit", "Frequentist (closed form)"}, {"bayesian-deficit", "Bayesian (simulated)"}},
        "deficit", "TEST"));
    entry.Options.push_back(AlternativeOption(TAlternative::Less, "the patient below the controls",
                                              "the patient above the controls"));
    AddQuestionOptions(entry, {{"test", "bayesian-deficit"}}, {{"test", "bayesian-deficit"}});
    entry.Run = [](const TCheckedRequest& request, const TRunContext& context) {
        return RunPower(*FindAnalysis("power-deficit"), request, 1, context);
    };
    return entry;
}

TAnalysisEntry PowerDifferenceEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-difference";
    entry.Title = "Power to detect a difference between two tasks";
    entry.Description =
        "How likely is a test of the difference between a patient's scores on two tasks to "
        "detect the expected difference with a given number of controls, or how many controls "
        "does it take to reach a power? The unstandardized difference test's power has a closed "
        "form; the standardized difference tests' are simulated.";
    entry.Example = "power-difference 100 15 50 10 0.6 70 50";
    entry.Fields = {
        Field("PopulationMeanX", "Mean of the population on task X:", "a number",
              TFieldCheck::AnyNumber, "MEAN_X"),
        Field("PopulationSdX", "Standard deviation of the population on task X:",
              "a number greater than 0", TFieldCheck::PositiveSd, "SD_X"),
        Field("PopulationMeanY", "Mean of the population on task Y:", "a number",
              TFieldCheck::AnyNumber, "MEAN_Y"),
        Field("PopulationSdY", "Standard deviation of the population on task Y:",
              "a number greater than 0", TFieldCheck::PositiveSd, "SD_Y"),
        Field("PopulationR", "Correlation of the tasks in the population:",
              "a number between -1 and 1", TFieldCheck::Correlation, "R"),
        Field("ExpectedX", "Patient's expected score on task X:", "a number",
              TFieldCheck::AnyNumber, "EXPECTED_X"),
        Field("ExpectedY", "Patient's expected score on task Y:", "a number",
              TFieldCheck::AnyNumber, "EXPECTED_Y"),
    };
    entry.Options.push_back(Choice("test", "Test",
                                   "udt: unstandardized difference test; rsdt: revised "
                                   "standardized difference test; bsdt: Bayesian standardized "
                                   "difference test",
                                   {{"udt", "Unstandardized difference (closed form)"},
                                    {"rsdt", "Revised standardized difference (simulated)"},
                                    {"bsdt", "Bayesian standardized difference (simulated)"}},
                                   "rsdt", "TEST"));
    TCatalogueOption prior;
    prior.Key = "standard-prior";
    prior.Caption = "Standard prior";
    prior.Help = "The Bayesian test under the standard prior instead of the calibrated one";
    prior.Kind = TOptionKind::Flag;
    prior.Default = "false";
    prior.OnlyWhen = {{"test", "bsdt"}};
    entry.Options.push_back(prior);
    entry.Options.push_back(AlternativeOption(TAlternative::TwoSided, "X below Y", "X above Y"));
    TOptionCondition not_udt{"test", "udt"};
    not_udt.Negate = true;
    AddQuestionOptions(entry, {not_udt}, {{"test", "bsdt"}});
    entry.Run = [](const TCheckedRequest& request, const TRunContext& context) {
        return RunPower(*FindAnalysis("power-difference"), request, 2, context);
    };
    return entry;
}
