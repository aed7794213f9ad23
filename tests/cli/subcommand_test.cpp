// tarvelin-cli's subcommands generated from the catalogue: help, the deficit
// and difference commands' reports and JSON, raw control data, seeds, and
// exit statuses with prefixed messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "tarvelin_version.h"

// POSIX leaves this declaration to the program. RunCli hands it to posix_spawn, which takes the
// child's environment as an argument, so that the child runs with the test's own.
extern char** environ;

namespace {

// What a finished command left behind. The status stays -1 when the child could not be started or
// was ended by a signal, so it cannot be mistaken for an exit status, which is 0 or more.
struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command line with args; stdout and stderr to files, or stdout to
// the device stdout_device (a full one, for instance).
TRun RunCli(const std::vector<std::string>& args, const char* stdout_device = nullptr,
            const char* stdin_path = nullptr) {
    TRun run;
    // mkstemp replaces the X's in place, so both names have to be writable arrays and not pointers
    // to literals.
    char out_path[] = "/tmp/tarvelin_subcommand_out_XXXXXX";
    char err_path[] = "/tmp/tarvelin_subcommand_err_XXXXXX";
    const int out_fd = stdout_device != nullptr ? open(stdout_device, O_WRONLY) : mkstemp(out_path);
    const int err_fd = mkstemp(err_path);
    if (out_fd < 0 || err_fd < 0) {
        ADD_FAILURE() << "cannot set up the child's output";
        return run;
    }
    // all owns the characters that argv points into. It has to be complete before the pointers are
    // taken and stay unchanged until the spawn, since a reallocation would leave them dangling.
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
    // The redirections take effect in the child alone; the test's own stdout and stderr stay as
    // they are.
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    if (stdin_path != nullptr) {
        // Without a path the child inherits the test's standard input.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdin_path, O_RDONLY, 0);
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        // Waiting before reading cannot block here: the output goes to files, and unlike a pipe a
        // file does not stall the child when nobody reads it. The wait also ensures that the files
        // are complete when they are read below.
        waitpid(pid, &wstatus, 0);
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    } else {
        ADD_FAILURE() << "cannot start " << argv[0];
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
    if (stdout_device != nullptr) {
        // With a device mkstemp was not called for stdout and out_path is still the bare template.
        // The empty name makes the loop below pass over it, so run.out stays empty.
        out_path[0] = '\0';
    }
    for (auto [path, text] : {std::pair{out_path, &run.out}, std::pair{err_path, &run.err}}) {
        if (path[0] == '\0') {
            continue;
        }
        std::ifstream file(path);
        std::stringstream content;
        content << file.rdbuf();
        *text = content.str();
        std::remove(path);
    }
    return run;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A temporary CSV file removed at the end of the scope.
class TTempCsv {
public:
    // The file is written and closed before the constructor returns, so a command started
    // afterwards sees the whole text. An empty text gives an existing file of no bytes, which some
    // tests use as the target of -o. Use one object for each file: the destructor of a copy would
    // remove the file while the first object still names it.
    explicit TTempCsv(const std::string& text) {
        char path[] = "/tmp/tarvelin_controls_XXXXXX";
        const int fd = mkstemp(path);
        Path = path;
        if (fd >= 0) {
            const ssize_t written = write(fd, text.data(), text.size());
            EXPECT_EQ(static_cast<ssize_t>(text.size()), written);
            close(fd);
        }
    }
    ~TTempCsv() { std::remove(Path.c_str()); }
    std::string Path;
};

// The catalogue linked into this test is the yardstick for the help that the separate program
// prints, so an entry added to the catalogue is checked here without a change to the test.
TEST(TarvelinCliSubcommands, HelpListsTheSubcommandsAndEachHasItsOwn) {
    const TRun help = RunCli({"--help"});
    EXPECT_EQ(0, help.status);
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        // The space after the name matters: without it "deficit" would also be found in the line
        // of "deficit-covariates".
        EXPECT_TRUE(Contains(help.out, "  " + entry.Name + " ")) << entry.Name;
        const TRun own = RunCli({entry.Name, "--help"});
        EXPECT_EQ(0, own.status);
        EXPECT_TRUE(Contains(own.out, "Usage: tarvelin-cli " + entry.Name));
        // The help ends with the entry's example, broken with the shell's
        // " \" where it is longer than a line, so that it pastes as it stands.
        const std::size_t example = own.out.rfind("Example:\n  tarvelin-cli ");
        // This has to stop the test: npos + 9 would wrap round to 8, and the substr below would
        // compare text from the top of the help.
        ASSERT_NE(std::string::npos, example) << entry.Name;
        // 9 is the length of "Example:" and its newline, so joined starts at the two spaces before
        // the command.
        std::string joined = own.out.substr(example + 9);
        // Undoes the breaks: a space, the backslash, the newline and four spaces are 7 characters,
        // and one space takes their place, so "12 \", newline, "    3" becomes "12 3". Each pass
        // removes a backslash, which ends the loop.
        for (std::size_t at; (at = joined.find(" \\\n    ")) != std::string::npos;) {
            joined.replace(at, 7, " ");
        }
        // Comparing the whole rest also shows that nothing follows the example.
        EXPECT_EQ("  tarvelin-cli " + entry.Example + "\n", joined) << entry.Name;
        EXPECT_EQ("", own.err);
    }
    // Every subcommand's help fits a terminal of 80 columns.
    std::vector<std::vector<std::string>> commands = {{"--help"},          {"batch", "--help"},
                                                      {"merge", "--help"}, {"slurm", "--help"},
                                                      {"power", "--help"}, {"case", "--help"},
                                                      {"case", "export", "--help"}};
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        commands.push_back({entry.Name, "--help"});
    }
    for (const std::vector<std::string>& command : commands) {
        std::istringstream lines(RunCli(command).out);
        for (std::string line; std::getline(lines, line);) {
            // size() counts bytes, so a character outside ASCII counts for more than the one
            // column it may take.
            EXPECT_LE(line.size(), 80u) << command.front() << ": " << line;
        }
    }
    EXPECT_TRUE(Contains(help.out, "  batch "));
    EXPECT_TRUE(Contains(help.out, "  power "));
    const TRun word = RunCli({"help"});
    EXPECT_EQ(0, word.status);
    EXPECT_EQ(help.out, word.out);
    const TRun version = RunCli({"-V"});
    EXPECT_EQ(0, version.status);
    EXPECT_EQ(std::string("tarvelin-cli ") + TARVELIN_VERSION + "\n", version.out);
}

// At 95% and `less` the deficit command prints what the dissociation report
// prints for task X: t, p, the percentage and its limits.
TEST(TarvelinCliSubcommands, DeficitReportMatchesTheDissociationReportsDigits) {
    // The eight values are mean and SD of X, mean and SD of Y, their correlation, the number of
    // controls and the patient's two scores. For X, t = (70 - 100) / (15 * sqrt(1 + 1/20)) = -30 /
    // 15.370 = -1.952, with 20 - 1 = 19 degrees of freedom, and p = 0.03293 reappears as 3.2930%.
    const TRun dissociation = RunCli({"100", "15", "50", "10", "0.5", "20", "70", "50"});
    ASSERT_EQ(0, dissociation.status);
    EXPECT_TRUE(Contains(dissociation.out, "t = -1.952, df = 19, p(one-tailed) = 0.03293"));
    EXPECT_TRUE(Contains(dissociation.out, "= 3.2930% (95% CI = 0.2895% to 11.0675%)"));
    // The same task X alone: mean, SD, number of controls and score, so the digits have to agree
    // with those above.
    const TRun deficit = RunCli({"deficit", "100", "15", "20", "70"});
    ASSERT_EQ(0, deficit.status) << deficit.err;
    EXPECT_TRUE(Contains(deficit.out, "t = -1.952, df = 19, p (one-tailed, less) = 0.03293"));
    EXPECT_TRUE(Contains(deficit.out, "= 3.2930% (95% CI = 0.2895% to 11.0675%)"));
    // The subcommand form of the worksheet's analysis prints the same report.
    const TRun named = RunCli({"dissociation", "100", "15", "50", "10", "0.5", "20", "70", "50"});
    EXPECT_EQ(dissociation.out, named.out);
}

TEST(TarvelinCliSubcommands, DeficitJsonReadsBackToTheCataloguesDoubles) {
    // With mean 0 and SD 1 the score is its own z, and t = -1.754857 / sqrt(1 + 1/28) = -1.7243
    // with 27 degrees of freedom.
    const TRun run = RunCli({"deficit", "--json", "0", "1", "28", "-1.754857"});
    ASSERT_EQ(0, run.status) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ("deficit", j["Analysis"]);
    EXPECT_EQ("TD", j["Test"]);
    EXPECT_EQ("less", j["Alternative"]);
    EXPECT_EQ(27, j["Df"]);
    // The tolerances are half a unit of the last decimal written: 5e-5 for four decimals, 5e-6 for
    // five.
    EXPECT_NEAR(-1.7243, j["T"].get<double>(), 5e-5);
    EXPECT_NEAR(0.04804, j["PValue"].get<double>(), 5e-6);
    EXPECT_NEAR(-2.3433, j["ZInterval"][0].get<double>(), 5e-5);
    EXPECT_NEAR(12.4380, j["PercentInterval"][1].get<double>(), 5e-5);
    EXPECT_EQ(28, j["Inputs"]["ControlN"]);
    EXPECT_EQ(TARVELIN_VERSION, j["Version"]);

    // Every number is the catalogue's double, exactly.
    TAnalysisRequest request;
    // The fields go in as the same texts the command line was given, so both sides parse the same
    // input and any difference comes from the way to the JSON.
    request.FieldTexts = {{"ControlMean", "0"},
                          {"ControlSd", "1"},
                          {"ControlN", "28"},
                          {"PatientScore", "-1.754857"}};
    const TAnalysisOutcome outcome = RunAnalysis(*FindAnalysis("deficit"), request);
    for (const char* key : {"T", "PValue", "Z", "Percent"}) {
        // EXPECT_EQ on doubles is exact, so the JSON has to carry enough digits for each value to
        // read back unchanged; a number rounded for display would fail.
        EXPECT_EQ(FindResult(outcome.Values, key)->Number, j[key].get<double>()) << key;
    }
    // For an interval, Number is compared with the lower limit, element 0 of the JSON array. The
    // upper limit is checked above to four decimals.
    EXPECT_EQ(FindResult(outcome.Values, "PercentInterval")->Number,
              j["PercentInterval"][0].get<double>());
}

TEST(TarvelinCliSubcommands, DifferenceTestsAndOptions) {
    // The difference of the scores is -3.857 + 1.875 = -1.982 and its variance 1 + 1 - 2 * 0.68 =
    // 0.64, so t = -1.982 / sqrt(0.64 * 21/20) = -1.982 / 0.8198 = -2.418.
    const TRun udt = RunCli(
        {"difference", "--test", "udt", "0", "1", "0", "1", "0.68", "20", "-3.857", "-1.875"});
    ASSERT_EQ(0, udt.status) << udt.err;
    EXPECT_TRUE(Contains(udt.out, "t = -2.418, df = 19, p (two-tailed) = 0.02583"));

    // Several options are given at once and then looked up in the JSON, which shows that each
    // reached the analysis and did not merely parse.
    const TRun bsdt = RunCli({"difference", "--json",  "--prior", "standard",     "--alternative",
                              "less",       "--level", "0.9",     "--iterations", "20000",
                              "--seed",     "3",       "100",     "15",           "50",
                              "10",         "0.5",     "20",      "70",           "50"});
    ASSERT_EQ(0, bsdt.status) << bsdt.err;
    const nlohmann::json j = nlohmann::json::parse(bsdt.out);
    EXPECT_EQ("BSDT", j["Test"]);
    EXPECT_EQ("standard", j["Prior"]);
    EXPECT_EQ(true, j["Standardized"]);
    EXPECT_EQ(20000, j["Iterations"]);
    EXPECT_EQ(3, j["Seed"]);
    EXPECT_EQ(0.9, j["Level"].get<double>());
    EXPECT_EQ(19, j["Df"]);
    // Just the presence and type are checked, as digits that rest on random draws are no fixed
    // reference; repeatability is tested below.
    for (const char* key : {"ZX", "ZY", "ZDCC", "ZD", "PValue", "Percent"}) {
        EXPECT_TRUE(j[key].is_number()) << key;
    }
    EXPECT_EQ(0, bsdt.err.size());

    // The same seed repeats every digit; another seed moves them within the
    // Monte Carlo error; no seed is the fixed start.
    const std::vector<std::string> base = {"deficit", "--bayesian", "--json", "100",
                                           "15",      "20",         "70"};
    // Runs base with extra options placed right after the subcommand and returns its p. args is a
    // copy, so the calls do not add up, and an empty list runs base without a seed. A run that
    // prints no JSON makes parse throw, which fails the test.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.begin() + 1, extra.begin(), extra.end());
        return nlohmann::json::parse(RunCli(args).out)["PValue"].get<double>();
    };
    EXPECT_EQ(with({"--seed", "11"}), with({"--seed", "11"}));
    EXPECT_NE(with({"--seed", "11"}), with({"--seed", "12"}));
    EXPECT_NEAR(with({"--seed", "11"}), with({}), 0.003);
    EXPECT_EQ(with({}), with({}));
}

TEST(TarvelinCliSubcommands, RawControlData) {
    // Row 3 has no naming score. The deficit test reads memory alone and keeps 5 rows with mean
    // (10 + 12 + 14 + 9 + 15) / 5 = 12; the difference test needs both columns and keeps 4.
    const TTempCsv csv("id,memory,naming\n1,10,20\n2,12,23\n3,14,\n4,9,19\n5,15,26\n");
    const TRun deficit =
        RunCli({"deficit", "--json", "--controls", csv.Path, "--task", "memory", "5"});
    ASSERT_EQ(0, deficit.status) << deficit.err;
    const nlohmann::json j = nlohmann::json::parse(deficit.out);
    EXPECT_EQ(5, j["Inputs"]["ControlN"]);
    EXPECT_EQ(12, j["Inputs"]["ControlMean"].get<double>());
    // The gap in naming must not cost a row here, because that column was not asked for.
    EXPECT_EQ(0, j["Inputs"]["RowsLeftOut"]);

    const TRun difference = RunCli({"difference", "--test", "udt", "--controls", csv.Path,
                                    "--tasks", "memory", "naming", "5", "22"});
    ASSERT_EQ(0, difference.status) << difference.err;
    EXPECT_TRUE(Contains(difference.out, "columns memory and naming;"));
    EXPECT_TRUE(Contains(difference.out, " 1 row left out for a missing value"));
    EXPECT_TRUE(Contains(difference.out, "Sample size of the normative sample= 4"));
}

// The controls file's name and its columns as the user typed them: a UTF-8
// name and column come back unchanged in the JSON and the report; a name
// that is not UTF-8 (Linux allows any bytes) is written with U+FFFD for the
// stray byte in the JSON instead of stopping the program.
TEST(TarvelinCliSubcommands, ControlsFileNamesOutsideAscii) {
    // A hex escape takes in every hex digit that follows, so a plain c after \xa4 would be read as
    // part of it. The c is therefore written as \x63, and the h, which is no hex digit, ends that
    // escape.
    const std::string text = "id,Ged\xc3\xa4\x63htnis\n1,10\n2,12\n3,14\n4,9\n5,15\n";
    struct TCase {
        std::string Name;     // the file's name in /tmp
        std::string JsonName; // the name as the JSON shows it
    };
    // In the second name the byte E4 opens a three-byte UTF-8 sequence, but a full stop follows
    // instead of a continuation byte. That one byte becomes EF BF BD, the UTF-8 form of U+FFFD,
    // and the rest of the name is kept.
    const std::vector<TCase> cases = {
        {"tarvelin Kontrollen \xc3\xa4.csv", "tarvelin Kontrollen \xc3\xa4.csv"},
        {"tarvelin Kontrollen \xe4.csv", "tarvelin Kontrollen \xef\xbf\xbd.csv"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = "/tmp/" + c.Name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the program opens it.
        std::ofstream(path, std::ios::binary) << text;
        const std::vector<std::string> args = {"--controls", path, "--task",
                                               "Ged\xc3\xa4\x63htnis", "5"};
        std::vector<std::string> json_args = {"deficit", "--json"};
        json_args.insert(json_args.end(), args.begin(), args.end());
        const TRun json = RunCli(json_args);
        ASSERT_EQ(0, json.status) << json.err;
        const nlohmann::json j = nlohmann::json::parse(json.out);
        EXPECT_EQ("/tmp/" + c.JsonName, j["Inputs"]["ControlsFile"].get<std::string>());
        EXPECT_EQ(5, j["Inputs"]["ControlN"]);

        std::vector<std::string> report_args = {"deficit"};
        report_args.insert(report_args.end(), args.begin(), args.end());
        const TRun report = RunCli(report_args);
        ASSERT_EQ(0, report.status) << report.err;
        // The report is held to the path's own bytes, the stray one included; the replacement
        // belongs to the JSON, whose text has to be valid UTF-8.
        EXPECT_TRUE(Contains(report.out, path)) << report.out;
        std::remove(path.c_str());
    }
}

// Output that cannot be written (a full device) is an error with status 2,
// never a silent success, for every kind of command.
TEST(TarvelinCliSubcommands, OutputThatCannotBeWrittenIsAnError) {
    const TTempCsv cases("ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,ControlCorrelation,"
                         "ControlN,PatientX,PatientY\n100,15,50,10,0.5,20,70,50\n");
    // The list mixes help, reports, JSON and batch output, with and without a subcommand. A
    // command that prints in a way of its own belongs here too.
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"deficit", "--help"},
        {"100", "15", "50", "10", "0.5", "20", "70", "50"},
        {"--json", "100", "15", "50", "10", "0.5", "20", "70", "50"},
        {"deficit", "100", "15", "20", "70"},
        {"difference", "--json", "--test", "rsdt", "100", "15", "50", "10", "0.5", "20", "70",
         "50"},
        {"power", "rsdt", "--n", "15", "--runs", "200", "100", "15", "50", "10", "0.5", "70",
         "55"},
        {"batch", cases.Path},
        {"batch", "--format", "report", cases.Path},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front() + " " + args.back());
        // Each write to /dev/full fails with ENOSPC. Buffered output may not meet the failure
        // before its last flush, so a program that checks just its earlier writes would still end
        // with status 0.
        const TRun run = RunCli(args, "/dev/full");
        EXPECT_EQ(2, run.status);
        // The message is looked for anywhere in stderr, which leaves the words before it free.
        EXPECT_TRUE(Contains(run.err, "the output could not be written\n")) << run.err;
    }
}

TEST(TarvelinCliSubcommands, ErrorsCarryThePrefixAndTheStatus) {
    const TTempCsv csv("memory\n1\nx\n3\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // the start of stderr
    };
    // A few rows rest on details. "-15" has to be read as a value and not as an option.
    // /proc/self/mem can be opened, but a read from its start fails, which tests an error after a
    // successful open, while /tmp is a folder and /nonexistent/c.csv fails to open. In the last
    // row 3 controls are one short of the 4 that the calibrated prior needs.
    const Case cases[] = {
        {{"deficit", "100", "-15", "20", "70"},
         2,
         "tarvelin-cli deficit: INPUT ERROR\n(  Standard deviation of the control sample:  "
         "-15.000  )\nStandard deviations must have a positive value.\n"},
        {{"deficit", "100", "15", "20"},
         2,
         "tarvelin-cli deficit: it takes 4 values; 3 were given"},
        {{"deficit", "--bogus", "100", "15", "20", "70"},
         2,
         "tarvelin-cli deficit: there is no option --bogus"},
        {{"deficit", "--seed", "4", "100", "15", "20", "70"},
         2,
         "tarvelin-cli deficit: The option \"Seed\" applies only when \"Bayesian test\" is on.\n"},
        {{"deficit", "--level", "0.4", "100", "15", "20", "70"},
         2,
         "tarvelin-cli deficit: INPUT ERROR\n(  Level of the intervals  0.4  )\nThe value must "
         "lie between 0.5 and 1 (both excluded).\n"},
        {{"difference", "--test", "ttest", "0", "1", "0", "1", "0.5", "20", "1", "2"},
         2,
         "tarvelin-cli difference: INPUT ERROR\n(  Test  ttest  )\nChoose one of: udt, rsdt, "
         "bsdt.\n"},
        {{"deficit", "--controls", "/nonexistent/c.csv", "--task", "a", "70"},
         2,
         "tarvelin-cli deficit: cannot open /nonexistent/c.csv: "},
        {{"deficit", "--controls", csv.Path, "--task", "memory", "70"},
         2,
         "tarvelin-cli deficit: Column \"memory\" of the controls file holds a value that is not "
         "a number on line 3: \"x\".\n"},
        {{"deficit", "--controls", "/tmp", "--task", "memory", "70"},
         2,
         "tarvelin-cli deficit: /tmp is a folder, not a file\n"},
        {{"deficit", "--controls", "/proc/self/mem", "--task", "memory", "70"},
         2,
         "tarvelin-cli deficit: The controls file /proc/self/mem cannot be read: line 1: the "
         "file could not be read: Input/output error.\n"},
        {{"deficit-covariates", "--covariate", "12", "3", "10", "--correlations", "/tmp", "100",
          "15", "20", "75"},
         2,
         "tarvelin-cli deficit-covariates: /tmp is a folder, not a file\n"},
        {{"deficit", "--controls", csv.Path, "70"},
         2,
         "tarvelin-cli deficit: --controls needs the task column (--task COLUMN)"},
        {{"difference", "0", "1", "0", "1", "0.5", "3", "-2", "0"},
         2,
         "tarvelin-cli difference: The calibrated prior needs at least 4 controls"},
    };
    for (const Case& c : cases) {
        const TRun run = RunCli(c.args);
        EXPECT_EQ(c.status, run.status) << c.err;
        // rfind with position 0 can match at the start alone, so this asks whether stderr begins
        // with the expected text. Rows that stop in mid-message, such as "cannot open
        // /nonexistent/c.csv: ", leave the rest open.
        EXPECT_EQ(0u, run.err.rfind(c.err, 0)) << run.err;
        // A refused command must leave stdout empty, so that a script reading it gets no partial
        // result.
        EXPECT_EQ("", run.out) << c.err;
    }
}

} // namespace

// -o - writes to standard output, as leaving -o out does, in every command
// that writes a file; no file named "-" is made. --jobs, batch's old spelling
// of -j/--threads, still reads.
TEST(TarvelinCliSubcommands, DashOutputIsStandardOutput) {
    const std::string cases = std::string(TARVELIN_SOURCE_DIR) + "/examples/batch_cases.csv";
    // Starts empty and is filled by the batch run below. Shard 1/1 is the whole job, so this one
    // part is enough for merge.
    const TTempCsv part("");
    // The example holds rows that carry an error: status 1.
    ASSERT_EQ(1, RunCli({"batch", "--shard", "1/1", "-o", part.Path, cases}).status);
    const std::string batch = RunCli({"batch", cases}).out;
    struct TCase {
        std::vector<std::string> Plain;
        std::vector<std::string> Dashed;
    };
    // Each row pairs two spellings of one command. The power-deficit row gives no --seed, so its
    // equality also needs two separate runs to draw the same numbers.
    const TCase table[] = {
        {{"batch", cases}, {"batch", "-o", "-", cases}},
        {{"batch", cases}, {"batch", "--output", "-", cases}},
        {{"batch", cases}, {"batch", "--jobs", "2", cases}},
        {{"merge", part.Path}, {"merge", part.Path, "-o", "-"}},
        {{"power-deficit", "--test", "bayesian-deficit", "--runs", "20", "--shard", "1/1", "100",
          "15", "70"},
         {"power-deficit", "--test", "bayesian-deficit", "--runs", "20", "--shard", "1/1", "-o",
          "-", "100", "15", "70"}},
    };
    for (const TCase& c : table) {
        const TRun plain = RunCli(c.Plain);
        const TRun dashed = RunCli(c.Dashed);
        EXPECT_EQ(plain.status, dashed.status) << c.Dashed.front() << ": " << dashed.err;
        // Guards the comparison below, which two empty outputs would pass.
        EXPECT_FALSE(plain.out.empty()) << c.Plain.front();
        EXPECT_EQ(plain.out, dashed.out) << c.Dashed.front();
        // The child inherits the test's working directory, so a file made by mistake would lie
        // under this relative name. It is removed after each row, or one bad row would make the
        // following ones fail as well.
        std::ifstream dash("-");
        EXPECT_FALSE(dash.good()) << c.Dashed.front() << " made a file named -";
        std::remove("-");
    }
    // Merging the single part has to give byte for byte what the batch prints without the detour.
    EXPECT_EQ(batch, RunCli({"merge", part.Path}).out);
}

// --version (and -V) on every subcommand, wherever it stands on the line.
TEST(TarvelinCliSubcommands, EverySubcommandTellsItsVersion) {
    // Many of these lines are incomplete: batch has no file and case no subcommand, which are
    // errors with status 2 otherwise. The version request has to be answered before missing
    // arguments are complained of.
    std::vector<std::vector<std::string>> commands = {
        {"batch"}, {"merge"}, {"slurm"}, {"case"}, {"case", "show"}, {"case", "export"},
        {"power"}, {"power", "bsdt", "--n", "20"}, {"batch", "--analysis", "deficit"}};
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        commands.push_back({entry.Name});
    }
    // Taken by value because the loop below adds a word to it.
    for (std::vector<std::string> command : commands) {
        for (const char* word : {"--version", "-V"}) {
            command.push_back(word);
            const TRun run = RunCli(command);
            EXPECT_EQ(0, run.status) << command.front() << " " << word << ": " << run.err;
            EXPECT_EQ(std::string("tarvelin-cli ") + TARVELIN_VERSION + "\n", run.out)
                << command.front() << " " << word;
            // Takes the word off again, so that -V is tried on the same line and not after
            // --version.
            command.pop_back();
        }
    }
}

// --format report|json|csv prints what the report, --json and --csv print,
// byte for byte; --format and a short form that disagree are refused, as is
// a format the entry does not print.
TEST(TarvelinCliSubcommands, FormatIsTheLongFormOfJsonAndCsv) {
    const TTempCsv grid("test,n\ndeficit,10\n");
    const std::vector<std::string> deficit = {"100", "15", "28", "70"};
    // Both runs of a study get the same seed and two threads, so the byte comparison also requires
    // that the output does not depend on how the threads are scheduled.
    const std::vector<std::string> study = {"--grid", grid.Path, "--seed", "1", "-j", "2"};
    struct TCase {
        std::string Command;
        std::vector<std::string> Values;
        std::vector<std::string> Short; // the short form's words, none for the report
        std::string Format;
    };
    const TCase table[] = {
        {"deficit", deficit, {}, "report"},
        {"deficit", deficit, {"--json"}, "json"},
        {"study", study, {"--json"}, "json"},
        {"study", study, {"--csv"}, "csv"},
    };
    for (const TCase& c : table) {
        std::vector<std::string> shortened = {c.Command};
        shortened.insert(shortened.end(), c.Short.begin(), c.Short.end());
        shortened.insert(shortened.end(), c.Values.begin(), c.Values.end());
        std::vector<std::string> formatted = {c.Command, "--format", c.Format};
        formatted.insert(formatted.end(), c.Values.begin(), c.Values.end());
        const TRun expected = RunCli(shortened);
        const TRun run = RunCli(formatted);
        EXPECT_EQ(0, run.status) << c.Command << " --format " << c.Format << ": " << run.err;
        EXPECT_FALSE(expected.out.empty());
        EXPECT_EQ(expected.out, run.out) << c.Command << " --format " << c.Format;
        // The same format twice is no contradiction.
        if (!c.Short.empty()) {
            // Gives, for instance, "deficit --json --format json 100 15 28 70": both forms, which
            // agree, and the output has to stay the same.
            std::vector<std::string> both = formatted;
            both.insert(both.begin() + 1, c.Short.front());
            EXPECT_EQ(expected.out, RunCli(both).out) << c.Command << " " << c.Short.front();
        }
    }
    // The single case without a subcommand, too.
    const std::vector<std::string> single = {"100", "15", "50", "10", "0.5", "20", "70", "50"};
    // An empty short form stands for the report, which is printed when no option is given. It is
    // left out below, because an empty string would reach the program as an argument of its own.
    for (const auto& [format, short_form] : {std::pair{"json", "--json"}, {"report", ""}}) {
        std::vector<std::string> formatted = {"--format", format};
        formatted.insert(formatted.end(), single.begin(), single.end());
        std::vector<std::string> shortened = single;
        if (*short_form != '\0') {
            shortened.insert(shortened.begin(), short_form);
        }
        const TRun run = RunCli(formatted);
        EXPECT_EQ(0, run.status) << format << ": " << run.err;
        EXPECT_EQ(RunCli(shortened).out, run.out) << format;
    }
    // The first three rows contradict themselves, once without a subcommand. csv is a format that
    // study prints but deficit does not, and xml is one that neither takes.
    const std::vector<std::vector<std::string>> refused = {
        {"--format", "report", "--json", "100", "15", "50", "10", "0.5", "20", "70", "50"},
        {"deficit", "--format", "report", "--json", "100", "15", "28", "70"},
        {"study", "--format", "json", "--csv", "--grid", grid.Path},
        {"deficit", "--format", "csv", "100", "15", "28", "70"},
        {"deficit", "--format", "xml", "100", "15", "28", "70"},
    };
    for (const std::vector<std::string>& args : refused) {
        const TRun run = RunCli(args);
        // The message reads args[1] to args[3], so a row added to the table needs at least four
        // words.
        EXPECT_EQ(2, run.status) << args[1] << " " << args[2] << " " << args[3];
        EXPECT_TRUE(run.out.empty());
        EXPECT_TRUE(Contains(run.err, "--format")) << run.err;
    }
}

// - names standard input in every command that reads a file: the controls,
// a grid, a part, the batch's cases; the run reads what the file holds.
TEST(TarvelinCliSubcommands, DashInputIsStandardInput) {
    const TTempCsv controls("memory\n50\n60\n55\n65\n58\n");
    const TTempCsv grid("test,n\ndeficit,10\n");
    const std::string cases = std::string(TARVELIN_SOURCE_DIR) + "/examples/batch_cases.csv";
    const TTempCsv part("");
    ASSERT_EQ(1, RunCli({"batch", "--shard", "1/1", "-o", part.Path, cases}).status);
    struct TCase {
        std::vector<std::string> Named;
        std::vector<std::string> Dashed;
        std::string Input;
    };
    // Input has to be the file that Named reads, since it is what the dashed run receives as its
    // standard input.
    const TCase table[] = {
        {{"deficit", "--controls", controls.Path, "--task", "memory", "40"},
         {"deficit", "--controls", "-", "--task", "memory", "40"},
         controls.Path},
        {{"study", "--csv", "--grid", grid.Path, "-j", "2"},
         {"study", "--csv", "--grid", "-", "-j", "2"},
         grid.Path},
        {{"merge", part.Path}, {"merge", "-"}, part.Path},
        {{"batch", cases}, {"batch", "-"}, cases},
    };
    for (const TCase& c : table) {
        const TRun named = RunCli(c.Named);
        const TRun dashed = RunCli(c.Dashed, nullptr, c.Input.c_str());
        // The statuses are compared with each other and not with 0, because the example batch
        // holds rows that carry an error and ends with status 1.
        EXPECT_EQ(named.status, dashed.status) << c.Dashed.front() << ": " << dashed.err;
        EXPECT_FALSE(named.out.empty()) << c.Named.front();
        // The report names the file it read as "standard input".
        std::string expected = named.out;
        // Puts "standard input" wherever the named run printed the path; output that does not show
        // the path passes through unchanged. The new text does not contain the path, so the loop
        // ends.
        for (std::size_t at; (at = expected.find(c.Input)) != std::string::npos;) {
            expected.replace(at, c.Input.size(), "standard input");
        }
        EXPECT_EQ(expected, dashed.out) << c.Dashed.front();
    }
}
