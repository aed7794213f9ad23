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

#include "analysis/power/power_run_streams.h"
#include "analysis/power/sample_size_search.h"
#include "analysis/power/standardized_power_problem.h"
#include "analysis/shared/parallel_runs.h"
#include "catalogue_entries.h"
#include "distrib/argument_checks.h"
#include "entry_builders.h"
#include "power_question.h"
#include "power_report.h"

namespace {

// The options after the test's own: alpha, the question, the simulation.
void AddQuestionOptions(TAnalysisEntry& entry, std::vector<TOptionCondition> simulated,
                        std::vector<TOptionCondition> bayesian) {
    // Adds the options that both entries share, in the order they are listed. The caller passes
    // the conditions under which the simulation's settings apply: simulated for the runs and the
    // seed, bayesian for the iterations. They differ because a test can be simulated without being
    // Bayesian, as rsdt is.
    AddPowerQuestionOptions(entry, "The number of controls at which to find the power (at "
                                   "least 3; more with covariates; at most 1000000 for a "
                                   "simulated test)");
    // No single default fits the tests (1000, or 10000 for rsdt), so the default text is empty and
    // Unset spells out both. The iterations below have one default for all the tests that use
    // them.
    entry.Options.push_back(MakeNumeric("runs", "Simulated runs",
                                    "Simulated runs (default 1000; 10000 for the revised "
                                    "standardized difference test; at most 1000000)",
                                    TOptionKind::Integer, "", 1, static_cast<double>(MaxPowerRuns),
                                    "R", simulated));
    entry.Options.back().Unset = "default 1000; 10000 for the revised standardized difference test";
    entry.Options.push_back(MakeNumeric("iterations", "Monte Carlo iterations per run",
                                    "Monte Carlo iterations inside each run of a Bayesian test "
                                    "(default 10000, at most 1000000)",
                                    TOptionKind::Integer, "10000", 1, MaxPowerIterations, "K",
                                    bayesian));
    entry.Options.back().Unset = "default 10000, at most 1000000";
    TCatalogueOption seed = SeedOption(simulated);
    // The help text and Maximum both take the limit from MaxPowerSeed, so the two cannot drift
    // apart.
    seed.Help = "Take the runs' random deviates from the region of seed S (a whole number from 1 "
                "to " + std::to_string(MaxPowerSeed) + ") instead of the fixed start; every seed's "
                "runs are disjoint stretches of the generator";
    seed.Maximum = MaxPowerSeed;
    entry.Options.push_back(seed);
    // The result is the same for any number of threads.
    entry.Options.push_back(ThreadsOption("Worker threads of the simulation (default: the number "
                                        "of CPUs the program may use); the result is the same "
                                        "for any number"));
}

// The covariates of the tests with covariates: each one's population mean
// and SD and the patient's value, with the population's correlations.
void AddCovariates(TAnalysisEntry& entry, const std::string& order) {
    // RunPower reads the group by the key "covariate" and its fields by "Mean", "Sd" and "Value";
    // renaming one here without the other makes its lookups throw.
    TCatalogueGroup group;
    group.Key = "covariate";
    group.Caption = "Covariate";
    group.Help = "A covariate's population mean and SD and the patient's value (the tests with "
                 "covariates; repeat for each)";
    group.Fields = {
        MakeField("Mean", "Mean of the population:", "a number", TFieldCheck::AnyNumber, "MEAN",
                  false),
        MakeField("Sd", "Standard deviation of the population:", "a number greater than 0",
                  TFieldCheck::PositiveSd, "SD", false),
        MakeField("Value", "Patient's value:", "a number", TFieldCheck::AnyNumber, "VALUE", false),
    };
    group.MaximumCount = MaxCovariates;
    entry.Groups.push_back(group);
    // The order told to the user is the order in which RunPower fills Means, Sds and Names: tasks
    // first, then covariates. The matrix is read by position, so a change to one order must be
    // made to the other.
    entry.Matrices.push_back(CorrelationsMatrix(
        "the population's correlations: " + order + ", then the covariates in the order given",
        ""));
}

// The key names the field, option or group that the message is about.
TAnalysisOutcome Refusal(const std::string& key, const std::string& message) {
    TAnalysisOutcome outcome;
    outcome.Status = TOutcomeStatus::BadInput;
    outcome.BadKey = key;
    outcome.Message = message;
    return outcome;
}

// Answers the question in four steps: builds the problem from the checked values, standardizes and
// checks it, finds the power at n or the smallest n, then writes the report and the named results.
// tasks is 1 or 2 and decides which field keys are read, so it must match the entry's own fields.
TAnalysisOutcome RunPower(const TAnalysisEntry& entry, const TCheckedRequest& request,
                          const TRunContext& context, int tasks) {
    TPowerProblem problem;
    // An unknown name throws, whereas the refusals further down are returned as outcomes.
    if (!PowerTestFromName(request.Options.at("test"), problem.Test)) {
        throw EArgumentError("Unknown test \"" + request.Options.at("test") + "\".");
    }
    // at() throws for a key the entry did not declare, so the names below must match those given
    // to MakeField.
    const auto value = [&request](const char* key) { return request.Values.at(key); };
    if (tasks == 1) {
        problem.Means = {value("PopulationMean")};
        problem.Sds = {value("PopulationSd")};
        // The correlation matrix is kept flat, row by row; for one task it is the single entry 1.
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
        // Only the two-task entry offers a prior, so only this branch reads one.
        problem.Prior = CheckedPrior(request);
    }
    const std::string& test_name = request.Options.at("test");
    const auto covariates = request.Groups.find("covariate");
    // The request may hold no covariate group at all. The iterator is then end(), and m = 0 keeps
    // the later code from dereferencing it.
    const std::size_t m = covariates == request.Groups.end() ? 0 : covariates->second.size();
    // This check and the next make covariates and test agree: a test that takes covariates has at
    // least one, and any other test has none. Code below can therefore use m > 0 to mean a test
    // with covariates.
    if (PowerTestTakesCovariates(problem.Test) && m == 0) {
        return Refusal("covariate", "The " + test_name + " test needs at least one covariate and "
                                    "the correlation matrix.");
    }
    if (!PowerTestTakesCovariates(problem.Test) && m > 0) {
        return Refusal("covariate", "The " + test_name + " test takes no covariates; use " +
                                        (tasks == 1 ? "deficit-cov" : "bsdt-cov") + ".");
    }
    // Means, Sds and Names continue after the tasks, while CovariateValues holds the covariates
    // alone. With two tasks, the first covariate is at index 2 in the former and 0 in the latter.
    for (std::size_t c = 0; c < m; ++c) {
        problem.Means.push_back(covariates->second[c].at("Mean"));
        problem.Sds.push_back(covariates->second[c].at("Sd"));
        problem.CovariateValues.push_back(covariates->second[c].at("Value"));
        problem.Names.push_back(request.GroupNames.at("covariate")[c]);
    }
    if (m > 0) {
        // The given matrix covers the tasks as well as the covariates, so it replaces the
        // correlations set above instead of extending them. With two tasks and one covariate it
        // has 3 x 3 = 9 entries; without the clear there would be 13.
        problem.Correlations.clear();
        for (const std::vector<double>& row : request.Matrices.at("correlations")) {
            problem.Correlations.insert(problem.Correlations.end(), row.begin(), row.end());
        }
    }
    problem.Alternative = CheckedAlternative(request);
    problem.Alpha = CheckedNumber(request, "alpha");
    problem.Runs = static_cast<std::int64_t>(CheckedNumber(request, "runs"));
    problem.Iterations = static_cast<std::int32_t>(CheckedNumber(request, "iterations"));
    const auto seed = static_cast<std::uint32_t>(CheckedNumber(request, "seed"));
    problem.Seed = seed;
    // The result is the same for any number of threads.
    problem.Threads = request.Options.at("threads").empty()
                          ? UsableCpus()
                          : static_cast<int>(CheckedNumber(request, "threads"));
    // The computations run in standardized units; the report shows the
    // problem as given.
    TPowerProblem units;
    // Only the standardizing and the checks are inside the try: an EArgumentError from them
    // becomes a refusal, while one thrown by the computations further down leaves this function.
    try {
        units = StandardizedPowerProblem(problem);
        CheckPowerProblem(units);
    } catch (const EArgumentError& e) {
        // With covariates the message is attached to their group, otherwise to the choice of test.
        return Refusal(m > 0 ? "covariate" : "test", e.what());
    }

    TPowerReportInput report;
    // The report keeps a pointer to the local problem, so it must not outlive this call, and later
    // changes to problem would show in the report.
    report.Problem = &problem;
    report.Seed = seed;
    if (m > 0) {
        report.CorrelationsSource = request.MatrixNames.at("correlations");
    }
    // The flag picks one of two questions, and just one of AtNResult and Search is filled; AtN
    // tells the report and the named results which.
    report.AtN = !CheckedFlag(request, "sample-size");
    if (report.AtN) {
        const auto n = static_cast<std::int32_t>(CheckedNumber(request, "n"));
        // One limit per test, whatever the door: the test's smallest n.
        if (n < SmallestPowerN(problem)) {
            return Refusal("n", "The " + test_name +
                                    (m > 0 ? " test with these covariates" : " test") +
                                    " needs at least " + std::to_string(SmallestPowerN(problem)) +
                                    " controls; n is " + std::to_string(n) + ".");
        }
        // Only simulated tests meet this upper limit; the closed-form tests pass whatever n is.
        if (!PowerTestIsAnalytic(problem.Test) && n > MaxSimulatedPowerN) {
            return Refusal("n", "The " + test_name + " test's power is simulated with at most " +
                                    std::to_string(MaxSimulatedPowerN) +
                                    " controls; n is " + std::to_string(n) + ".");
        }
        // Computed on the standardized problem, while the limits above and the report use the
        // problem as given.
        report.AtNResult = PowerAtN(units, n, context);
    } else {
        report.Target = CheckedNumber(request, "power");
        // The search takes no n from the request, so the two limits on n above are not applied on
        // this path.
        report.Search = SmallestSampleSize(units, report.Target, context);
    }

    TAnalysisOutcome outcome;
    outcome.ReportLines = PowerReportLines(report);
    const bool simulated = !PowerTestIsAnalytic(problem.Test);
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", entry.Name));
    v.push_back(TextValue("Test", PowerTestName(problem.Test)));
    // These are the two tests for which the prior option applies. For the others problem.Prior has
    // no bearing on the answer and is left out of the results.
    if (problem.Test == TPowerTest::Bsdt || problem.Test == TPowerTest::BsdtCov) {
        v.push_back(TextValue("Prior", PriorName(problem.Prior)));
    }
    v.push_back(TextValue("Alternative", AlternativeName(problem.Alternative)));
    v.push_back(NumberValue("Alpha", problem.Alpha));
    AddPowerAnswerValues(report, v);
    // Runs and Iterations are present for every test, with 0 where they do not apply: udt gives 0
    // and 0, and rsdt gives its runs and 0 iterations. The count comes from PowerRuns rather than
    // from the option, which may have been left unset.
    v.push_back(IntegerValue("Runs", simulated ? PowerRuns(problem) : 0));
    v.push_back(
        IntegerValue("Iterations", PowerTestIsBayesian(problem.Test) ? problem.Iterations : 0));
    // Unlike Runs, the seed is omitted for a closed-form test, so a reader of the results must
    // allow for its absence.
    if (simulated) {
        v.push_back(IntegerValue("Seed", seed));
    }
    if (m > 0) {
        std::vector<TResultValue> members;
        for (std::size_t c = 0; c < m; ++c) {
            // i skips the tasks in Means, Sds and Names; CovariateValues has no tasks in it and is
            // read by c.
            const std::size_t i = static_cast<std::size_t>(tasks) + c;
            members.push_back(GroupValue(problem.Names[i],
                                         {NumberValue("Mean", problem.Means[i]),
                                          NumberValue("Sd", problem.Sds[i]),
                                          NumberValue("Value", problem.CovariateValues[c])}));
        }
        v.push_back(GroupValue("Covariates", std::move(members)));
        // Names labels the rows and columns, so its length must be the matrix's order, tasks plus
        // covariates.
        v.push_back(MatrixValue("Correlations", problem.Correlations, problem.Names));
    }
    v.push_back(InputsValue(entry, request));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

// Declares the one-task entry. Its example expects the patient at (70 - 100) / 15 = -2, two SDs
// below the population's mean.
TAnalysisEntry PowerDeficitEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-deficit";
    entry.Split = TRunSplit::Power;
    entry.Title = "Power to detect a deficit on one task";
    entry.Description =
        "How likely is a test of a deficit on one task to detect the patient's expected deficit "
        "with a given number of controls, or how many controls does it take to reach a power? "
        "The frequentist test's power has a closed form (non-central t); the Bayesian test's is "
        "simulated: each run draws the controls and the patient from the population and runs "
        "the test.";
    entry.Example = "power-deficit 100 15 70";
    entry.Fields = {
        MakeField("PopulationMean", "Mean of the population:", "a number", TFieldCheck::AnyNumber,
              "MEAN"),
        MakeField("PopulationSd", "Standard deviation of the population:", "a number greater than 0",
              TFieldCheck::PositiveSd, "SD"),
        MakeField("ExpectedScore", "Patient's expected score:", "a number", TFieldCheck::AnyNumber,
              "EXPECTED_SCORE"),
    };
    // RunPower passes the chosen key to PowerTestFromName and quotes it in its refusals, so the
    // keys must be spelled as that function reads them.
    entry.Options.push_back(MakeChoice(
        "test", "Test",
        "deficit: the frequentist test; bayesian-deficit: the Bayesian test; deficit-cov: the "
        "Bayesian test allowing for covariates",
        {{"deficit", "Frequentist (closed form)"},
         {"bayesian-deficit", "Bayesian (simulated)"},
         {"deficit-cov", "Bayesian allowing for covariates (simulated)"}},
        "deficit", "TEST"));
    entry.Options.push_back(AlternativeOption(TAlternative::Less, "the patient below the controls",
                                              "the patient above the controls"));
    // Negated, the condition holds for the tests other than deficit: bayesian-deficit and
    // deficit-cov.
    TOptionCondition not_deficit{"test", "deficit"};
    not_deficit.Negate = true;
    // Both simulated tests of this entry are Bayesian, so the same condition serves for the runs,
    // the seed and the iterations.
    AddQuestionOptions(entry, {not_deficit}, {not_deficit});
    AddCovariates(entry, "the task first");
    // The 1 makes RunPower read PopulationMean, PopulationSd and ExpectedScore, the three fields
    // declared above.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunPower(entry, request, context, 1);
    };
    return entry;
}

// Declares the two-task entry. Its example expects (70 - 100) / 15 = -2 on task X and (50 - 50) /
// 10 = 0 on task Y, a deficit on X alone.
TAnalysisEntry PowerDifferenceEntry() {
    TAnalysisEntry entry;
    entry.Name = "power-difference";
    entry.Split = TRunSplit::Power;
    entry.Title = "Power to detect a difference between two tasks";
    entry.Description =
        "How likely is a test of the difference between a patient's scores on two tasks to "
        "detect the expected difference with a given number of controls, or how many controls "
        "does it take to reach a power? The unstandardized difference test's power has a closed "
        "form; the standardized difference tests' are simulated.";
    entry.Example = "power-difference 100 15 50 10 0.6 70 50";
    entry.Fields = {
        MakeField("PopulationMeanX", "Mean of the population on task X:", "a number",
              TFieldCheck::AnyNumber, "MEAN_X"),
        MakeField("PopulationSdX", "Standard deviation of the population on task X:",
              "a number greater than 0", TFieldCheck::PositiveSd, "SD_X"),
        MakeField("PopulationMeanY", "Mean of the population on task Y:", "a number",
              TFieldCheck::AnyNumber, "MEAN_Y"),
        MakeField("PopulationSdY", "Standard deviation of the population on task Y:",
              "a number greater than 0", TFieldCheck::PositiveSd, "SD_Y"),
        MakeField("PopulationR", "Correlation of the tasks in the population:",
              "a number between -1 and 1", TFieldCheck::Correlation, "R"),
        MakeField("ExpectedX", "Patient's expected score on task X:", "a number",
              TFieldCheck::AnyNumber, "EXPECTED_X"),
        MakeField("ExpectedY", "Patient's expected score on task Y:", "a number",
              TFieldCheck::AnyNumber, "EXPECTED_Y"),
    };
    entry.Options.push_back(MakeChoice("test", "Test",
                                   "udt: unstandardized difference test; rsdt: revised "
                                   "standardized difference test; bsdt: Bayesian standardized "
                                   "difference test; bsdt-cov: the Bayesian test allowing for "
                                   "covariates",
                                   {{"udt", "Unstandardized difference (closed form)"},
                                    {"rsdt", "Revised standardized difference (simulated)"},
                                    {"bsdt", "Bayesian standardized difference (simulated)"},
                                    {"bsdt-cov", "Bayesian standardized difference allowing for "
                                                 "covariates (simulated)"}},
                                   "rsdt", "TEST"));
    // Of the four tests only udt has a closed form, so this negated condition marks the simulated
    // ones.
    TOptionCondition not_udt{"test", "udt"};
    not_udt.Negate = true;
    TOptionCondition not_rsdt{"test", "rsdt"};
    not_rsdt.Negate = true;
    // Excluding udt and rsdt leaves bsdt and bsdt-cov, the two tests that take a prior.
    entry.Options.push_back(PriorOption({not_udt, not_rsdt}));
    entry.Options.push_back(AlternativeOption(TAlternative::TwoSided, "X below Y", "X above Y"));
    // rsdt is simulated but not Bayesian, so it takes runs and a seed but no iterations; hence the
    // longer second list.
    AddQuestionOptions(entry, {not_udt}, {not_udt, not_rsdt});
    AddCovariates(entry, "task X, task Y");
    // The 2 makes RunPower read the X and Y fields and PopulationR, and put covariates from index
    // 2 on.
    entry.Run = [](const TAnalysisEntry& entry, const TCheckedRequest& request,
           const TRunContext& context) {
        return RunPower(entry, request, context, 2);
    };
    return entry;
}
