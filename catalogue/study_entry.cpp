// The simulation study as a catalogue entry: a grid of conditions (a CSV
// table, see study_grid.h), each simulated as the power entries simulate
// their tests, reported as each condition's rejection rate (the Type I error
// where the null hypothesis holds, else the power) with its Monte Carlo
// standard error, the coverage of the deficit tests' interval on the
// percentage below the patient, and the mean p.
#include <thread>

#include "analysis/shared/parallel_runs.h"
#include "analysis/study/simulation_study.h"
#include "analysis/study/study_run_streams.h"
#include "catalogue_entries.h"
#include "distrib/argument_checks.h"
#include "entry_builders.h"
#include "entry_pictures.h"
#include "study_grid.h"
#include "study_report.h"
#include "study_run_cost.h"
#include "time_estimate.h"

namespace {

// The example's grid: each test at two n, with and without an effect.
const char* const ExampleGrid = "test,n,r,effect,effect_x,effect_y,runs\n"
                                "deficit,10,,0,,,400\n"
                                "deficit,10,,-1.5,,,400\n"
                                "deficit,30,,-1.5,,,400\n"
                                "rsdt,10,0.5,,-1.5,0,400\n"
                                "rsdt,30,0.5,,-1.5,0,400\n";

TAnalysisOutcome RunStudy(const TAnalysisEntry& entry, const TCheckedRequest& request,
                          const TRunContext& context) {
    (void)entry;
    const auto text = request.TableTexts.find("grid");
    if (text == request.TableTexts.end()) {
        return BadInput("grid", "The study needs its grid of conditions (--grid FILE).");
    }
    // The grid's file, or none where its text was typed (a form's box).
    const std::string& file = request.MatrixNames.at("grid");
    const std::string source = file.empty() ? "The grid" : file;
    std::vector<TStudyCondition> conditions;
    std::string error;
    if (!ReadStudyGrid(text->second, source, conditions, error, request.TableFormat)) {
        return BadInput("grid", error);
    }
    const auto seed = static_cast<std::uint32_t>(CheckedNumber(request, "seed"));
    const int threads = request.Options.at("threads").empty()
                            ? UsableCpus()
                            : static_cast<int>(CheckedNumber(request, "threads"));
    // The study reports its fraction by runs; the estimate of its time sees
    // it by cost.
    std::vector<double> condition_runs, costs;
    for (const TStudyCondition& condition : conditions) {
        condition_runs.push_back(static_cast<double>(condition.Runs));
        costs.push_back(static_cast<double>(condition.Runs) * StudyRunCost(condition));
    }
    const TRunContext by_cost = context.WithProgress(
        [&context, &condition_runs, &costs](double fraction, const std::string& phrase) {
            context.Progress(FractionByCost(fraction, condition_runs, costs), phrase);
        });
    const std::vector<TStudyConditionResult> results =
        RunSimulationStudy(conditions, seed, threads, by_cost);

    TStudyReportInput report;
    report.GridName = file;
    report.Seed = seed;
    report.Conditions = &conditions;
    report.Results = &results;
    TAnalysisOutcome outcome;
    outcome.ReportLines = StudyReportLines(report);
    outcome.Table = StudyTable(report);
    std::int64_t runs = 0;
    for (const TStudyCondition& c : conditions) {
        runs += c.Runs;
    }
    std::vector<TResultValue>& v = outcome.Values;
    v.push_back(TextValue("Analysis", "study"));
    v.push_back(TextValue("GridFile", file));
    v.push_back(IntegerValue("Seed", seed));
    v.push_back(IntegerValue("Runs", runs));
    v.push_back(StudyConditionsValue(report));
    v.push_back(TextValue("Version", ProgramVersion()));
    return outcome;
}

} // namespace

TAnalysisEntry StudyEntry() {
    TAnalysisEntry entry;
    entry.Name = "study";
    entry.Split = TRunSplit::Study;
    entry.Title = "Simulation study over a grid of conditions";
    entry.Description =
        "How often do the single-case tests reject the null hypothesis, and how often does "
        "the deficit tests' interval contain the true percentage below the patient, over a "
        "grid of conditions? Each line of the grid (a CSV file with a header) is a condition: "
        "test (deficit, bayesian-deficit, udt, rsdt, bsdt), n, r (the tasks' correlation, "
        "difference tests), effect (one task) or effect_x and effect_y (two tasks) in the "
        "controls' SD units, and optionally alternative, alpha, runs, iterations, prior and "
        "confidence. Each run draws the patient and n controls and runs the test; the "
        "rejection rate is the Type I error where the null hypothesis holds, else the power.";
    entry.Example = "study --grid grid.csv";
    TCatalogueMatrix grid;
    grid.Key = "grid";
    grid.Caption = "Grid of conditions";
    grid.Help = "a header line naming the columns test, n, r, effect, effect_x, effect_y, "
                "alternative, alpha, runs, iterations, prior and confidence, of which test and n "
                "are required, then one line per condition";
    grid.Required = true;
    grid.Table = true;
    grid.ExampleText = ExampleGrid;
    entry.Matrices.push_back(grid);
    TCatalogueOption seed = SeedOption({});
    seed.Help = "Take the runs' random deviates from the region of seed S (a whole number from 1 "
                "to " +
                std::to_string(MaxStudySeed) +
                ") instead of the fixed start; every "
                "seed's runs are disjoint stretches of the generator";
    seed.Maximum = MaxStudySeed;
    entry.Options.push_back(seed);
    entry.Options.push_back(ThreadsOption("Worker threads of the simulation (default: the number "
                                        "of CPUs the program may use); the result is the same "
                                        "for any number"));
    entry.TableRows = "condition";
    entry.Run = RunStudy;
    entry.Picture = StudyPictureData;
    return entry;
}
