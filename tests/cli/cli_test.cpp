// tarvelin-cli: exit statuses and messages, the JSON of results, and the report
// of the worked example under both criteria.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/report.h"
#include "catalogue/result_json.h"
#include "tarvelin_version.h"

// Checks the command-line program from outside, as a script would use it, and the JSON writer of
// results from inside. RunCli starts the program at TARVELIN_CLI_PATH as a child process and hands
// back its exit status, stdout and stderr in a TRun, which the tests then compare with whole texts
// or with parsed JSON. The first test starts no process and calls ResultValuesJson directly. The
// two worked-example tests run the same case, once as a text report built from CombinedReport and
// once as JSON. The tests share no changing state, so they can run in any order.
extern char** environ;

namespace {

// What one run left behind. The status stays -1 when the child could not be set up or started, or
// when it ended by a signal, so it can't be confused with an exit status, which is 0 to 255.
struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command line with args; stdout through a pipe, stderr to a file.
TRun RunCli(const std::vector<std::string>& args) {
    TRun run;
    // A writable array, not a pointer to a literal, because mkstemp replaces the six X's in place.
    // The name it leaves here is used again below to read the file and to remove it.
    char err_path[] = "/tmp/tarvelin_cli_test_XXXXXX";
    const int err_fd = mkstemp(err_path);
    int out_pipe[2];
    if (err_fd < 0 || pipe(out_pipe) != 0) {
        ADD_FAILURE() << "cannot set up the child's output";
        return run;
    }
    // These strings own the text that argv points into. The vector must be complete before the
    // first pointer is taken and must stay unchanged until the spawn, since growing it could move
    // the strings. The program's own path comes first, as argv[0].
    std::vector<std::string> all = {TARVELIN_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child, in the order added, before the program starts. Its stdout
    // becomes the write end of the pipe and its stderr the temporary file; the read end belongs to
    // the parent alone.
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    pid_t pid = 0;
    // The path is taken as it stands, without a search of PATH, and the child gets this process's
    // environment. A failure comes back as the return value, not through errno, hence the test of
    // spawned against 0.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop below: read reports the end of
    // the data only once no process holds a write end, so with this one open the loop would wait
    // forever.
    close(out_pipe[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        // The pipe is emptied before waitpid. A child that writes more than the pipe holds blocks
        // until someone reads, so waiting for it first could leave both processes stuck. Sending
        // stderr to a file leaves just this one stream to drain. The count n is used because the
        // bytes have no terminating zero.
        while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) {
            run.out.append(buffer, static_cast<std::size_t>(n));
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    } else {
        ADD_FAILURE() << "cannot start " << argv[0];
    }
    close(out_pipe[0]);
    close(err_fd);
    // Read only after the child has ended, so the text is complete. Opening the file by name gives
    // a fresh position at its start, whereas err_fd shares its position with the child's stderr
    // and would stand after the text written.
    std::ifstream err_file(err_path);
    std::stringstream err;
    err << err_file.rdbuf();
    run.err = err.str();
    std::remove(err_path);
    return run;
}

// The one serializer of results: every kind at full double precision, in the
// order of the results, groups as objects, intervals as [lo, hi], and a
// number that is not finite as null rather than as text JSON cannot read.
TEST(ResultValuesJson, WritesEveryKindAndReadsBackToTheSameDoubles) {
    // One third has no exact binary form and needs about 17 significant digits to come back as the
    // same double, so a writer that rounds to fewer is caught here.
    const double third = 1.0 / 3.0;
    const double tiny = 4.9406564584124654e-324; // the least positive double
    // Values at the edges of what a double holds: -2.0000000000000004 is the neighbour of -2, and
    // the interval runs from the least positive double to nearly the greatest. The group nests
    // four kinds, and NaN and minus infinity stand for the numbers JSON has no form for.
    const std::vector<TResultValue> values = {
        TextValue("Analysis", "dissociation"),
        NumberValue("ZX", -2.0000000000000004),
        GroupValue("DeficitX", {NumberValue("T", third), IntegerValue("Df", 19),
                                IntervalValue("PercentInterval", tiny, 1e308),
                                FlagValue("MeetsDeficit", true)}),
        NumberValue("Missing", std::nan("")),
        IntervalValue("Open", -std::numeric_limits<double>::infinity(), 2.5),
        FlagValue("Reached", false),
    };
    // Through text and back, as a script would read it.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(ResultValuesJson(values).dump());
    // The order can be checked because ordered_json keeps the keys as they were read; the plain
    // json type would sort them by name.
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Analysis", "ZX", "DeficitX", "Missing", "Open",
                                              "Reached"}));
    EXPECT_EQ("dissociation", j["Analysis"].get<std::string>());
    // Exact equality on purpose: EXPECT_DOUBLE_EQ accepts a difference of up to four units in the
    // last place and would pass a value that had become plain -2.
    EXPECT_EQ(-2.0000000000000004, j["ZX"].get<double>());
    EXPECT_EQ(third, j["DeficitX"]["T"].get<double>());
    // Asks for the stored type as well as the value, since 19.0 would also convert to the int 19.
    EXPECT_TRUE(j["DeficitX"]["Df"].is_number_integer());
    EXPECT_EQ(19, j["DeficitX"]["Df"].get<int>());
    EXPECT_EQ(tiny, j["DeficitX"]["PercentInterval"][0].get<double>());
    EXPECT_EQ(1e308, j["DeficitX"]["PercentInterval"][1].get<double>());
    EXPECT_TRUE(j["DeficitX"]["MeetsDeficit"].get<bool>());
    EXPECT_TRUE(j["Missing"].is_null());
    // Only the infinite end becomes null; the interval keeps both places, so the upper limit is
    // still found at index 1.
    EXPECT_TRUE(j["Open"][0].is_null());
    EXPECT_EQ(2.5, j["Open"][1].get<double>());
    EXPECT_FALSE(j["Reached"].get<bool>());
}

// The eight values without a subcommand are the dissociation entry: the same
// JSON, byte for byte, as "tarvelin-cli dissociation --json", and none of the
// keys the eight-value command wrote before the layout was unified.
TEST(TarvelinCli, BareJsonIsTheDissociationEntrysJson) {
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined);
        std::vector<std::string> values = {"100", "15", "50", "10", "0.5", "20", "62", "48"};
        if (combined) {
            values.insert(values.begin(), "--combined");
        }
        std::vector<std::string> bare = values;
        bare.insert(bare.begin(), "--json");
        // The two command lines differ in the first word alone, for example "dissociation --json
        // --combined 100 ..." against "--json --combined 100 ...".
        std::vector<std::string> entry = bare;
        entry.insert(entry.begin(), "dissociation");
        const TRun a = RunCli(bare);
        const TRun b = RunCli(entry);
        // A failed run stops the test here, with the program's message shown, since parsing its
        // output as JSON below would throw.
        ASSERT_EQ(0, a.status) << a.err;
        ASSERT_EQ(0, b.status) << b.err;
        EXPECT_EQ(a.out, b.out);
        // Flattening turns each nested key into one path, such as "/DeficitX/Df", so a single text
        // search covers every level. The last name searched for carries its slash and quotes
        // because Df is still a proper key inside a group and is unwanted only at the top level.
        const std::string dumped = nlohmann::json::parse(a.out).flatten().dump();
        for (const char* old : {"POneTailed", "PercentBelow", "PercentLower", "PercentUpper",
                                "PercentEstimate", "Psi", "PTwoTailed", "\"/Df\""}) {
            EXPECT_EQ(std::string::npos, dumped.find(old)) << old;
        }
        // The Rsdt group appears exactly when the combined criteria are asked for.
        EXPECT_EQ(combined, nlohmann::json::parse(a.out).contains("Rsdt"));
    }
}

TEST(TarvelinCli, RefusesBadValuesAndUsageWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string err; // the whole of stderr
    };
    // An input error names the field and quotes its value, with three decimals if it is a number
    // (-.25 becomes -0.250) and as typed if it is not (5 5). The last two cases are errors of
    // usage, which end with the hint about --help instead.
    const Case cases[] = {
        // First bad field only, after the program's prefix (2, not 7); the message's line breaks as
        // newlines.
        {{"100", "0", "50", "10", "0.5", "20", "x", "50"},
         "tarvelin-cli: INPUT ERROR\n(  Standard deviation for the normative sample on Test X:  "
         "0.000  )\n"
         "Standard deviations must have a positive value.\n"},
        // Negative numbers are values, not options.
        {{"-5", "15", "-3", "-.25", "0.5", "20", "70", "50"},
         "tarvelin-cli: INPUT ERROR\n(  Standard deviation for the normative sample on Test Y:  "
         "-0.250  )\n"
         "Standard deviations must have a positive value.\n"},
        {{"", "15", "50", "10", "0.5", "20", "70", "50"},
         "tarvelin-cli: INPUT ERROR\n\n(  Mean of the control or normative sample on Test X:  )\n\n"
         "Data have not been entered in this field.\n"},
        {{"100", "15", "50", "10", "0.5", "20", "5 5", "50"},
         "tarvelin-cli: INPUT ERROR\n(  Individual's test score on Test X:  5 5  )\n\nEnter "
         "numeric data "
         "only.\n"},
        {{"--combined", "100", "15", "50", "10", "-1", "20", "70", "50"},
         "tarvelin-cli: INPUT ERROR\n(  Correlation between Tests X and Y in normative sample:  "
         "-1.000  )\n"
         "The correlation must lie between  -1.0 and 1.0. \n"},
        {{"100", "15", "50", "10", "0.5", "3.5", "70", "50", "--json"},
         "tarvelin-cli: INPUT ERROR\n(  Sample size of the normative sample:  3.500  )\n"
         "The value for sample size must be an integer greater than 2.\n"},
        {{"100", "15", "50", "10", "0.5", "20", "70"},
         "tarvelin-cli: it takes 8 values; 7 were given\nRun with --help for more "
         "information.\n"},
        {{"--bogus", "100", "15", "50", "10", "0.5", "20", "70", "50"},
         "tarvelin-cli: there is no option --bogus\nRun with --help for more information.\n"},
    };
    for (const Case& c : cases) {
        const TRun run = RunCli(c.args);
        EXPECT_EQ(2, run.status) << c.err;
        EXPECT_EQ(c.err, run.err);
        // Nothing may reach stdout on a refusal, even when --json was given, as in the sixth case,
        // so a script never reads half a result.
        EXPECT_EQ("", run.out) << c.err;
    }
}

TEST(TarvelinCli, HelpAndVersionGoToStdout) {
    const TRun help = RunCli({"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_NE(std::string::npos, help.out.find("Usage: tarvelin-cli [OPTIONS]"));
    EXPECT_NE(std::string::npos, help.out.find("--combined"));
    EXPECT_EQ("", help.err);

    const TRun version = RunCli({"--version"});
    EXPECT_EQ(0, version.status);
    // The expected text uses the version macro this test was compiled with, so raising the version
    // needs no change here.
    EXPECT_EQ(std::string("tarvelin-cli ") + TARVELIN_VERSION + "\n", version.out);
}

TEST(TarvelinCli, AnalysisErrorGivesStatusOne) {
    // Accepted values whose z score on X (1e601) does not fit a double.
    const std::string tiny_sd = "0." + std::string(300, '0') + "1";
    // With the standard deviation of 1e-301 above, z = (1e300 - 0) / 1e-301 = 1e601, while the
    // largest double is about 1.8e308. Each value fits a double by itself, so the input is
    // accepted and the failure comes from the analysis: status 1, not the 2 of a refused input.
    const std::string huge_score = "1" + std::string(300, '0');
    const TRun run = RunCli({"0", tiny_sd, "0", "1", "0.5", "20", huge_score, "0"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("tarvelin-cli: The case is too extreme for the deficit test on task X (the patient's "
              "score 1e+300 "
              "against a control mean of 0 and standard deviation of 1e-301: z = 1e+601, with a "
              "control sample of 20).\nFloating point overflow\n",
              run.err);
    EXPECT_EQ("", run.out);
}

// The report of the worked example (controls 100/15 and 50/10, r = 0.5,
// n = 20, patient 70 and 50) under the combined criteria. Its numbers agree
// with the published worked values: t = -1.952, p = 0.03293, 3.2930% below
// with limits 0.29 and 11.07; 50% with limits 33.06 and 66.94 at the mean;
// BSDT about 3.2% (0.18 to 11.8), p about 0.064; RSDT 1.869, p 0.07706.
const std::vector<std::string> CombinedReport = {
    "",
    "TARVELIN.EXE: Bayesian criteria for dissociations in single-case studies",
    "",
    " THIS PROGRAM WAS WRITTEN TO ACCOMPANY THE FOLLOWING PAPER:",
    CitationLine1,
    CitationLine2,
    "",
    " INPUTS:",
    " Option selected: Apply combined Bayesian / frequentist criteria for dissociations",
    "",
    " Mean of the control or normative sample on Test X= 100",
    " Standard deviation for the normative sample on Test X= 15",
    " Mean of the control or normative sample on Test Y= 50",
    " Standard deviation for the normative sample on Test Y= 10",
    " Correlation between Tests X and Y in normative sample= .5",
    " Sample size of the normative sample= 20.0",
    " Individual's test score on Test X= 70",
    " Individual's test score on Test Y= 50",
    "",
    "",
    " OUTPUTS:",
    " Individual's score on Test X expressed as z score = -2.000",
    " Individual's score on Test Y expressed as z score = 0.000",
    "",
    " VOSBERG & HALLORAN'S (1998) TEST FOR A DEFICIT ON TASK X:",
    " Significance test: t = -1.952, df = 19, p(one-tailed) = 0.03293",
    " Estimated percentage of control population (+95% CI) obtaining a lower score than the ",
    " patient on Task X = 3.2930% (95% CI = 0.2895% to 11.0675%)",
    " Dissociations criterion: The patient meets the criterion for a deficit on Task X",
    " ",
    "",
    " VOSBERG & HALLORAN'S (1998) TEST FOR A DEFICIT ON TASK Y:",
    " Significance test: t = 0.000, df = 19, p(one-tailed) = 0.50000",
    " Estimated percentage of control population (+95% CI) obtaining a lower score than the ",
    " patient on Task Y = 50.0000% (95% CI = 33.0598% to 66.9402%)",
    " Dissociations criterion: The patient does not meet the criterion for a deficit on Task Y",
    "",
    "",
    " BAYESIAN TEST (BSDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S STANDARDIZED SCORES ON X AND "
    "Y: ",
    " Probability that the absolute difference for a member of the control population would be "
    "greater",
    " than that of the patient (akin to a frequentist two-tailed significance test): p = 0.06377",
    " Percentage of control population exhibiting a more extreme discrepancy in same direction "
    "as patient:",
    " Bayesian point estimate (+ 95% CI) = 3.189% (95%CI = 0.1811% to 11.8348%)",
    " Dissociations criterion: The difference between the patient's standardized scores is not "
    "statistically",
    "                          significant on the BSDT",
    "",
    "",
    " FREQUENTIST TEST (RSDT) ON THE DIFFERENCE BETWEEN THE PATIENT'S STANDARDIZED SCORES ON X "
    "AND Y: ",
    " RSDT t value = 1.869, df =  19, p (two-tailed) = 0.07706",
    " Dissociations criterion: The difference between the patient's standardized scores is not "
    "statistically",
    "                          significant on the frequentist RSDT",
    "",
    "",
    " OVERALL RESULT OF APPLYING COMBINED BAYESIAN/FREQUENTIST CRITERIA FOR A DISSOCIATION:",
    " The patient does not fulfil the criteria for either a strong or classical dissociation",
};

// Puts a newline after every line, the last one included, so the expected text ends with one too.
// An empty list gives an empty text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(TarvelinCli, WorkedExampleReportUnderBothCriteria) {
    // The report repeats the inputs as typed, so ".5" and "20.0" must stay in this form to match
    // its lines "= .5" and "= 20.0".
    const std::vector<std::string> values = {"100", "15", "50", "10", ".5", "20.0", "70", "50"};
    std::vector<std::string> args = {"--combined"};
    args.insert(args.end(), values.begin(), values.end());
    const TRun combined = RunCli(args);
    EXPECT_EQ(0, combined.status);
    EXPECT_EQ("", combined.err);
    EXPECT_EQ(Joined(CombinedReport), combined.out);

    // The Bayesian criteria: the same report without the RSDT block, with
    // its own option line and overall heading.
    std::vector<std::string> bayesian = CombinedReport;
    bayesian[8] = " Option selected: Apply Bayesian criteria for dissociations";
    bayesian.erase(bayesian.begin() + 48, bayesian.begin() + 54);
    bayesian[bayesian.size() - 2] =
        " OVERALL RESULT OF APPLYING BAYESIAN CRITERIA FOR A DISSOCIATION:";
    const TRun run = RunCli(values);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(Joined(bayesian), run.out);
}

TEST(TarvelinCli, WorkedExampleJson) {
    const TRun run =
        RunCli({"--json", "--combined", "100", "15", "50", "10", "0.5", "20", "70", "50"});
    ASSERT_EQ(0, run.status) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ("dissociation", j["Analysis"].get<std::string>());
    EXPECT_EQ("combined", j["Criteria"].get<std::string>());
    // (70 - 100) / 15 is -2.
    EXPECT_DOUBLE_EQ(-2.0, j["ZX"].get<double>());
    // For most of the figures below the tolerance is half a unit of the last digit given, so the
    // result must round to the worked value: -1.952 within 5e-4, 0.03293 within 5e-6.
    EXPECT_NEAR(-1.952, j["DeficitX"]["T"].get<double>(), 5e-4);
    EXPECT_EQ(19, j["DeficitX"]["Df"].get<int>());
    EXPECT_NEAR(0.03293, j["DeficitX"]["PValue"].get<double>(), 5e-6);
    EXPECT_NEAR(3.2930, j["DeficitX"]["Percent"].get<double>(), 5e-5);
    EXPECT_NEAR(0.29, j["DeficitX"]["PercentInterval"][0].get<double>(), 5e-3);
    EXPECT_NEAR(11.07, j["DeficitX"]["PercentInterval"][1].get<double>(), 5e-3);
    EXPECT_TRUE(j["DeficitX"]["MeetsDeficit"].get<bool>());
    EXPECT_NEAR(33.06, j["DeficitY"]["PercentInterval"][0].get<double>(), 5e-3);
    EXPECT_NEAR(66.94, j["DeficitY"]["PercentInterval"][1].get<double>(), 5e-3);
    EXPECT_FALSE(j["DeficitY"]["MeetsDeficit"].get<bool>());
    EXPECT_NEAR(1.869, j["Rsdt"]["T"].get<double>(), 5e-4);
    EXPECT_EQ(19, j["Rsdt"]["Df"].get<int>());
    EXPECT_NEAR(0.07706, j["Rsdt"]["PValue"].get<double>(), 5e-6);
    EXPECT_NEAR(3.2, j["Bsdt"]["Percent"].get<double>(), 0.05);
    // A wider margin than half a unit: the text report prints this value as 0.06377, which lies
    // 0.00023 from 0.064.
    EXPECT_NEAR(0.064, j["Bsdt"]["PValue"].get<double>(), 1e-3);
    EXPECT_NEAR(0.18, j["Bsdt"]["PercentInterval"][0].get<double>(), 5e-3);
    EXPECT_NEAR(11.8, j["Bsdt"]["PercentInterval"][1].get<double>(), 0.05);
    // The patient meets the deficit criterion on X alone, and the difference between the tasks is
    // not significant on either test (p about 0.064 and 0.077), which agrees with the last line of
    // the text report.
    EXPECT_EQ("none", j["Classification"].get<std::string>());
    // Exact comparison is sound because 0.5 has an exact binary form.
    EXPECT_EQ(0.5, j["Inputs"]["ControlCorrelation"].get<double>());
    EXPECT_TRUE(j["Inputs"]["ControlN"].is_number_integer());
    EXPECT_EQ(TARVELIN_VERSION, j["Version"].get<std::string>());
}

} // namespace
