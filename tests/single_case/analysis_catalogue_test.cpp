// The catalogue of analyses: its entries are complete and consistent, the
// dissociation entry reproduces the worksheet's report, checks refuse with the
// input checks' messages, returned as values, options are checked
// and refused where they do not apply, and raw control data replaces the
// control fields.
#include "catalogue/analysis_catalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analysis/report.h"
#include "analysis/run_case_analysis.h"
#include "input_checks/worksheet_texts.h"

namespace {

// Pairs texts with the entry's fields by position, so the caller must list them in the entry's
// field order and give no more than it has fields. For the deficit entry, {"100", "15", "20",
// "70"} puts "15" under ControlSd, "20" under ControlN and "70" under PatientScore. A shorter list
// leaves the later fields without a text.
TAnalysisRequest Request(const TAnalysisEntry& entry, const std::vector<std::string>& texts) {
    TAnalysisRequest request;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        request.FieldTexts[entry.Fields[i].Key] = texts[i];
    }
    return request;
}

// A missing key fails the test but does not end it: the caller gets an empty static value instead
// of a null dereference, and its own comparisons still run. The reference otherwise points into
// the outcome's Values, so it must not be used after that outcome is reassigned or destroyed.
const TResultValue& Value(const TAnalysisOutcome& outcome, const std::string& key) {
    const TResultValue* value = FindResult(outcome.Values, key);
    EXPECT_NE(nullptr, value) << key;
    static const TResultValue none;
    return value != nullptr ? *value : none;
}

TEST(AnalysisCatalogue, EntriesAreCompleteAndTheirDefaultsPassTheirChecks) {
    std::set<std::string> names;
    // Fatal, unlike the checks below, because front() on an empty catalogue would be undefined.
    ASSERT_GE(AnalysisCatalogue().size(), 3u);
    EXPECT_EQ("dissociation", AnalysisCatalogue().front().Name);
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        SCOPED_TRACE(entry.Name);
        EXPECT_TRUE(names.insert(entry.Name).second);
        // Compares addresses, not contents: the lookup has to hand back the catalogue's own
        // element rather than an equal copy.
        EXPECT_EQ(&entry, FindAnalysis(entry.Name));
        EXPECT_FALSE(entry.Title.empty());
        EXPECT_FALSE(entry.Description.empty());
        // rfind with position 0 tests for a prefix. The blank after the name makes it match as a
        // whole word, and the split further down relies on it when it cuts off the name and one
        // character.
        EXPECT_EQ(0u, entry.Example.rfind(entry.Name + " ", 0));
        EXPECT_TRUE(entry.Run);
        // One set serves both fields and options, so an option may not reuse a field's key either.
        // A refusal names the culprit by a single key, which would be ambiguous if the two could
        // share one.
        std::set<std::string> keys;
        for (const TCatalogueField& field : entry.Fields) {
            EXPECT_TRUE(keys.insert(field.Key).second) << field.Key;
            EXPECT_FALSE(field.Caption.empty());
            EXPECT_FALSE(field.Accepts.empty());
            EXPECT_FALSE(field.Usage.empty());
        }
        for (const TCatalogueOption& option : entry.Options) {
            EXPECT_TRUE(keys.insert(option.Key).second) << option.Key;
            if (!option.Default.empty()) {
                EXPECT_FALSE(CheckCatalogueOption(option, option.Default).Refused()) << option.Key;
            }
            // Each condition must point to an option of the same entry; a misspelt key would
            // otherwise name something no request to that entry could set.
            for (const TOptionCondition& condition : option.OnlyWhen) {
                bool found = false;
                for (const TCatalogueOption& other : entry.Options) {
                    found = found || other.Key == condition.Key;
                }
                EXPECT_TRUE(found) << condition.Key;
            }
        }
        // The example runs as it stands (the examples of the entries with
        // covariates name a correlations file, the study's its grid: the
        // door test runs those).
        if (!entry.Groups.empty() || entry.Example.find(" --") != std::string::npos) {
            // The split below takes every word for a field's text, so an example that carries
            // options cannot go through it.
            continue;
        }
        // The example runs as it stands.
        TAnalysisRequest request;
        std::vector<std::string> words;
        std::string word;
        // The blank added at the end closes the last word: "1 2" becomes "1 2 " and gives the
        // words 1 and 2. Examples must separate words by exactly one blank, since a second one
        // would add an empty word and upset the count.
        for (char c : entry.Example.substr(entry.Name.size() + 1) + " ") {
            if (c == ' ') {
                words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        // Has to hold before Request indexes the fields by word number. As a fatal check it leaves
        // the whole test, so the entries after the failing one are not examined.
        ASSERT_EQ(entry.Fields.size(), words.size());
        const TAnalysisOutcome outcome = RunAnalysis(entry, Request(entry, words));
        EXPECT_EQ(TOutcomeStatus::Done, outcome.Status) << outcome.Message;
        EXPECT_FALSE(outcome.ReportLines.empty());
        EXPECT_EQ(entry.Name, Value(outcome, "Analysis").Text);
    }
}

// The dissociation entry writes the worksheet's report, line for line.
TEST(AnalysisCatalogue, DissociationEntryWritesTheWorksheetsReport) {
    const std::vector<std::string> texts = {"100", "15", "50", "10", "0.5", "20", "70", "50"};
    const TAnalysisEntry& entry = *FindAnalysis("dissociation");
    TAnalysisRequest request = Request(entry, texts);
    // Matches coCombined in the inputs built by hand below; the two reports can agree only if both
    // sides ask for the same analysis.
    request.OptionTexts["combined"] = "true";
    const TAnalysisOutcome outcome = RunAnalysis(entry, request);
    ASSERT_EQ(TOutcomeStatus::Done, outcome.Status);

    // The same eight numbers as in texts, in the same order. A change to one list must be made in
    // the other, because the expected report is built from both the numbers and the texts.
    TCaseInputs inputs{100, 15, 50, 10, 0.5, 20, 70, 50, coCombined};
    TReportTexts report_texts;
    report_texts.ProgramTitle = ProgramTitle;
    report_texts.NotesCaption = NotesCaption;
    for (int i = 0; i < 8; ++i) {
        report_texts.FieldCaptions[i] = FieldCaptions[i];
        report_texts.FieldTexts[i] = texts[static_cast<std::size_t>(i)];
    }
    std::vector<std::string> expected;
    WriteReport(inputs, RunCaseAnalysis(inputs, TRunContext{}), report_texts, expected);
    // Comparing whole vectors also catches a line that is missing, added or out of order.
    EXPECT_EQ(expected, outcome.ReportLines);
}

TEST(AnalysisCatalogue, RefusesWithTheInputChecksMessages) {
    const TAnalysisEntry& deficit = *FindAnalysis("deficit");
    // The texts stand in the order of the deficit entry's fields, the options are keyed by name,
    // and the message is compared in full, including its \r line breaks.
    struct Case {
        std::vector<std::string> texts;
        std::map<std::string, std::string> options;
        std::string key;
        std::string message;
    };
    // Each case has one thing wrong, so the expected key is unambiguous. The iterations and seed
    // cases switch the Bayesian test on, since without it they would be refused as not applicable,
    // as the later case with seed 5 is. A number out of range in a field is shown with three
    // decimals (2 as 2.000), while unreadable text and option values appear as typed.
    const Case cases[] = {
        {{"100", "0", "20", "70"},
         {},
         "ControlSd",
         "INPUT ERROR\r(  Standard deviation of the control sample:  0.000  )\rStandard deviations "
         "must have a positive value."},
        {{"100", "15", "2", "70"},
         {},
         "ControlN",
         "INPUT ERROR\r(  Sample size of the control sample:  2.000  )\rThe value for sample size "
         "must be an integer greater than 2."},
        {{"100", "15", "20", "7a"},
         {},
         "PatientScore",
         "INPUT ERROR\r(  Patient's score:  7a  )\r\rEnter numeric data only."},
        {{"100", "15", "20", "70"},
         {{"level", "1"}},
         "level",
         "INPUT ERROR\r(  Level of the intervals  1  )\rThe value must lie between 0.5 and 1 "
         "(both excluded)."},
        {{"100", "15", "20", "70"},
         {{"bayesian", "true"}, {"iterations", "999"}},
         "iterations",
         "INPUT ERROR\r(  Monte Carlo iterations  999  )\rThe value must be a whole number from "
         "1000 to 10000000."},
        {{"100", "15", "20", "70"},
         {{"bayesian", "true"}, {"seed", "0"}},
         "seed",
         "INPUT ERROR\r(  Seed  0  )\rThe value must be a whole number from 1 to 4294967295."},
        {{"100", "15", "20", "70"},
         {{"alternative", "below"}},
         "alternative",
         "INPUT ERROR\r(  Alternative hypothesis  below  )\rChoose one of: less, greater, "
         "two-sided."},
        {{"100", "15", "20", "70"},
         {{"seed", "5"}},
         "seed",
         "The option \"Seed\" applies only when \"Bayesian test\" is on."},
        {{"100", "15", "20", "70"},
         {{"prior", "standard"}},
         "prior",
         "The deficit analysis has no option \"prior\"."},
    };
    for (const Case& c : cases) {
        TAnalysisRequest request = Request(deficit, c.texts);
        request.OptionTexts = c.options;
        const TAnalysisOutcome outcome = RunAnalysis(deficit, request);
        EXPECT_EQ(TOutcomeStatus::BadInput, outcome.Status) << c.message;
        EXPECT_EQ(c.key, outcome.BadKey);
        EXPECT_EQ(c.message, outcome.Message);
        // The check of the one field or option on its own gives the same refusal.
        for (std::size_t k = 0; k < deficit.Fields.size(); ++k) {
            // Matches only when the bad key belongs to a field; for a bad option the loop passes
            // without checking anything.
            if (deficit.Fields[k].Key == c.key) {
                double value = 0;
                const TRefusal refusal = CheckCatalogueField(deficit.Fields[k], c.texts[k], value);
                EXPECT_EQ(c.key, refusal.Key);
                EXPECT_EQ(c.message, refusal.Message);
            }
        }
        for (const TCatalogueOption& option : deficit.Options) {
            const auto typed = c.options.find(option.Key);
            // A check of one option sees only that option's text, so it cannot know that another
            // one is off. Seed 5 lies within 1 to 4294967295 and is refused only because the
            // Bayesian test is off, so refusals without the INPUT ERROR heading are left out here.
            if (option.Key == c.key && typed != c.options.end() &&
                c.message.rfind("INPUT ERROR", 0) == 0) {
                const TRefusal refusal = CheckCatalogueOption(option, typed->second);
                EXPECT_EQ(c.key, refusal.Key);
                EXPECT_EQ(c.message, refusal.Message);
            }
        }
    }
}

// A run stopped from another thread is an outcome of its own, reached soon
// after the request; its warnings and progress reach the caller's context.
// How soon a cancelled run must have stopped: half a second, as the user
// sees it; a build under the address sanitizer frees its large samples
// through the sanitizer's quarantine, many times slower, so there only the
// outcome is held to account, with a bound that catches a run that goes on.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::milliseconds StopWithin{10000};
#else
constexpr std::chrono::milliseconds StopWithin{500};
#endif

TEST(AnalysisCatalogue, ACancelledRunEndsAsCancelled) {
    struct Case {
        const char* entry;
        std::vector<std::string> texts;
        std::map<std::string, std::string> options;
    };
    // The counts are large so that each run is still working when the request comes after 50 ms. A
    // run that finished first would end as Done and fail the status check.
    const Case cases[] = {
        {"deficit", {"100", "15", "20", "70"}, {{"bayesian", "true"}, {"iterations", "10000000"}}},
        {"difference",
         {"100", "15", "50", "10", "0.6", "20", "70", "50"},
         {{"iterations", "10000000"}}},
        {"power-difference",
         {"0", "1", "0", "1", "0.5", "-2", "0"},
         {{"runs", "1000000"}, {"seed", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const TAnalysisEntry& entry = *FindAnalysis(c.entry);
        TAnalysisRequest request = Request(entry, c.texts);
        request.OptionTexts = c.options;
        // Atomic because the canceller thread writes it while the analysis may be reading it. The
        // context holds its address, so it must outlive the run.
        std::atomic<bool> cancel{false};
        const TRunContext context({}, {}, &cancel);
        std::chrono::steady_clock::time_point asked;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Taken before the flag is set, so the measured delay cannot come out shorter than the
            // real one.
            asked = std::chrono::steady_clock::now();
            cancel = true;
        });
        const TAnalysisOutcome outcome = RunAnalysis(entry, request, context);
        // Read before the join, so that waiting for the canceller is not counted. The join must
        // still come before asked is read: asked is a plain variable, and the join is what makes
        // the other thread's write visible here.
        const auto stopped = std::chrono::steady_clock::now();
        canceller.join();
        EXPECT_EQ(TOutcomeStatus::Cancelled, outcome.Status) << outcome.Message;
        EXPECT_TRUE(outcome.ReportLines.empty());
        // If the run ended before the request, this difference would be negative and pass; the
        // status check above is what catches that case.
        EXPECT_LT(stopped - asked, StopWithin);
    }
}

TEST(AnalysisCatalogue, ThePowerSimulationReportsItsProgressToTheContext) {
    const TAnalysisEntry& entry = *FindAnalysis("power-difference");
    TAnalysisRequest request = Request(entry, {"0", "1", "0", "1", "0.5", "-2", "0"});
    // The fixed seed lets the watched run and the plain run below draw the same numbers, so their
    // reports can be compared line for line.
    request.OptionTexts = {{"runs", "200"}, {"seed", "3"}};
    std::vector<std::pair<double, std::string>> reports;
    const TRunContext context(
        [&reports](double fraction, const std::string& phrase) {
            reports.emplace_back(fraction, phrase);
        },
        {}, nullptr);
    const TAnalysisOutcome watched = RunAnalysis(entry, request, context);
    ASSERT_EQ(TOutcomeStatus::Done, watched.Status) << watched.Message;
    // Fatal, because back() is called on the list next.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(1.0, reports.back().first);
    EXPECT_EQ("simulating n = 20", reports.back().second);
    // Watching changes no number.
    const TAnalysisOutcome plain = RunAnalysis(entry, request);
    EXPECT_EQ(plain.ReportLines, watched.ReportLines);
}

// An analysis's own refusal of a value is a refusal of the input, as the
// checks before it are.
TEST(AnalysisCatalogue, AnalysisErrorsComeBackAsAnOutcome) {
    const TAnalysisEntry& difference = *FindAnalysis("difference");
    // The sixth text is the number of controls. 3 satisfies a check that asks for more than 2, so
    // the refusal comes from the analysis itself.
    TAnalysisRequest request = Request(difference, {"0", "1", "0", "1", "0.5", "3", "-2", "0"});
    const TAnalysisOutcome outcome = RunAnalysis(difference, request); // calibrated needs n >= 4
    EXPECT_EQ(TOutcomeStatus::BadInput, outcome.Status);
    EXPECT_NE(std::string::npos, outcome.Message.find("at least 4 controls"));
}

TEST(AnalysisCatalogue, RawControlDataReplacesTheControlFields) {
    // The row "14," lacks y and is left out. The four others give x a mean of 11.5 and a sum of
    // squares of 21, so an SD of sqrt(21 / 3) = 2.6458; y a mean of 22 and an SD of sqrt(30 / 3) =
    // 3.1623; and a correlation of 25 / sqrt(21 * 30) = 0.9960.
    const std::string csv = "x,y\n10,20\n12,23\n14,\n9,19\n15,26\n";
    const TAnalysisEntry& difference = *FindAnalysis("difference");
    TAnalysisRequest request;
    // Only the patient's scores are typed; the control means, SDs, correlation and sample size all
    // come from the CSV.
    request.FieldTexts = {{"PatientX", "5"}, {"PatientY", "22"}};
    request.OptionTexts = {{"test", "udt"}};
    request.UseControls = true;
    request.ControlsCsv = csv;
    request.ControlsName = "controls.csv";
    // The order matters: the first column supplies the X task and the second the Y task.
    request.ControlColumns = {"x", "y"};
    const TAnalysisOutcome outcome = RunAnalysis(difference, request);
    ASSERT_EQ(TOutcomeStatus::Done, outcome.Status) << outcome.Message;

    // The same analysis from the typed summaries.
    const TAnalysisOutcome typed = RunAnalysis(difference, [&] {
        // The zeros for the two SDs and the correlation only hold their places and are overwritten
        // by key below. Those values carry full double precision because T is compared to within
        // 1e-12.
        TAnalysisRequest r = Request(difference, {"11.5", "0", "22", "0", "0", "4", "5", "22"});
        r.FieldTexts["ControlSdX"] = "2.645751311064591";
        r.FieldTexts["ControlSdY"] = "3.1622776601683795";
        r.FieldTexts["ControlCorrelation"] = "0.9960238411119947";
        r.OptionTexts = {{"test", "udt"}};
        return r;
    }());
    ASSERT_EQ(TOutcomeStatus::Done, typed.Status) << typed.Message;
    EXPECT_NEAR(Value(typed, "T").Number, Value(outcome, "T").Number, 1e-12);

    const TResultValue& inputs = Value(outcome, "Inputs");
    EXPECT_EQ(4, FindResult(inputs.Members, "ControlN")->Integer);
    EXPECT_DOUBLE_EQ(11.5, FindResult(inputs.Members, "ControlMeanX")->Number);
    EXPECT_EQ(1, FindResult(inputs.Members, "RowsLeftOut")->Integer);
    EXPECT_EQ("controls.csv", FindResult(inputs.Members, "ControlsFile")->Text);
    bool mentions_left_out = false;
    for (const std::string& line : outcome.ReportLines) {
        // Compares the whole line, including its leading blank and the singular "row".
        mentions_left_out = mentions_left_out || line == " 1 row left out for a missing value";
    }
    EXPECT_TRUE(mentions_left_out);

    // A bad column is refused with the reader's message.
    request.ControlColumns = {"x", "z"};
    const TAnalysisOutcome bad = RunAnalysis(difference, request);
    EXPECT_EQ(TOutcomeStatus::BadInput, bad.Status);
    // This key names neither a field nor an option: it stands for the control data as a whole.
    EXPECT_EQ("controls", bad.BadKey);
    EXPECT_NE(std::string::npos, bad.Message.find("no column \"z\""));
}

} // namespace

// The power entries: the closed form's published figures, the search for n,
// and options of the simulation refused where the chosen test is not
// simulated (the negated condition: runs apply while the test is not udt).
TEST(AnalysisCatalogue, PowerEntriesFindPowerAndSampleSize) {
    const TAnalysisEntry& deficit = *FindAnalysis("power-deficit");
    TAnalysisRequest request = Request(deficit, {"100", "15", "70"});
    request.OptionTexts = {{"n", "16"}};
    TAnalysisOutcome outcome = RunAnalysis(deficit, request);
    ASSERT_EQ(TOutcomeStatus::Done, outcome.Status) << outcome.Message;
    // The tolerance is half a unit in the seventh decimal, the precision of the expected figure.
    EXPECT_NEAR(0.5819579, Value(outcome, "Power").Number, 5e-8);
    // Exactly zero, since nothing is simulated here; the simulated run at the end must give a
    // positive value.
    EXPECT_EQ(0, Value(outcome, "PowerSe").Number);
    EXPECT_EQ("Power at n = 16: power 0.5819579", outcome.ReportLines.back());

    // The smallest n reaching 0.6 is 17 or more, since n = 16 gives 0.58.
    request.OptionTexts = {{"sample-size", "true"}, {"power", "0.6"}};
    outcome = RunAnalysis(deficit, request);
    ASSERT_EQ(TOutcomeStatus::Done, outcome.Status) << outcome.Message;
    EXPECT_TRUE(Value(outcome, "Reached").Flag);
    const std::int64_t n = Value(outcome, "N").Integer;
    EXPECT_GT(n, 16);
    // Refers into outcome, so it is valid only until outcome is assigned again further down.
    const TResultValue& tried = Value(outcome, "NTried");
    bool below = false;
    for (const TResultValue& e : tried.Members) {
        // That n is the smallest is shown by its neighbour: the search must have tried n - 1 and
        // found its power under 0.6. Power is looked up only in the element whose N matches.
        below = below || (FindResult(e.Members, "N")->Integer == n - 1 &&
                          FindResult(e.Members, "Power")->Number < 0.6);
    }
    EXPECT_TRUE(below) << "n - 1 was not tried below the target";

    const TAnalysisEntry& difference = *FindAnalysis("power-difference");
    struct Case {
        std::map<std::string, std::string> options;
        std::string key;
        std::string message;
    };
    // The refusals quote the captions of the options, not their keys, and join several conditions
    // with "and". A value typed for an option that does not apply is refused rather than ignored.
    const Case cases[] = {
        {{{"test", "udt"}, {"runs", "50"}},
         "runs",
         "The option \"Simulated runs\" applies only when \"Test\" is not udt."},
        {{{"test", "rsdt"}, {"iterations", "500"}},
         "iterations",
         "The option \"Monte Carlo iterations per run\" applies only when \"Test\" is not udt "
         "and \"Test\" is not rsdt."},
        {{{"power", "0.9"}},
         "power",
         "The option \"Target power\" applies only when \"Find the smallest n for a power\" is "
         "on."},
    };
    for (const Case& c : cases) {
        TAnalysisRequest bad = Request(difference, {"0", "1", "0", "1", "0.5", "-2", "0"});
        bad.OptionTexts = c.options;
        const TAnalysisOutcome refused = RunAnalysis(difference, bad);
        EXPECT_EQ(TOutcomeStatus::BadInput, refused.Status) << c.message;
        EXPECT_EQ(c.key, refused.BadKey);
        EXPECT_EQ(c.message, refused.Message);
    }
    TAnalysisRequest simulated = Request(difference, {"0", "1", "0", "1", "0.5", "-2", "0"});
    simulated.OptionTexts = {{"runs", "200"}, {"seed", "3"}};
    outcome = RunAnalysis(difference, simulated);
    ASSERT_EQ(TOutcomeStatus::Done, outcome.Status) << outcome.Message;
    EXPECT_EQ(200, Value(outcome, "Runs").Integer);
    EXPECT_EQ(3, Value(outcome, "Seed").Integer);
    EXPECT_GT(Value(outcome, "PowerSe").Number, 0);
}
