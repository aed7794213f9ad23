/*
 * Runs the built command-line program as a child process and checks its exit status, its report or
 * JSON, and its error text. A test composes an argument string, RunCli hands it to the shell
 * through RunShell, and a TRun brings back what the program left. Matrices and control data go in
 * as scratch files named after the process. Many tests run two commands that should mean the same,
 * such as raw data against typed summaries or a subcommand against its catalogue entry, and
 * compare the two outputs. Refused input must end with status 2 and a message naming the cause.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file of this test process's own in the temporary folder: ctest runs the
// tests as parallel processes, which must not share a file.
std::string ScratchPath(const std::string& name) {
    // TempDir ends with a path separator, so the name can follow directly. Within one process the
    // same name gives the same path, and a second write replaces the first.
    return testing::TempDir() + "tarvelin_power_cli_" + std::to_string(getpid()) + "_" + name;
}

// What one command left behind. The status stays -1 when the command could not be started or its
// shell did not exit normally, so it cannot be mistaken for an exit code, which is 0 to 255.
struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line, standard error to a file.
TRun RunShell(const std::string& line) {
    const std::string err_path = ScratchPath("err.txt");
    // popen hands back standard output only, so standard error takes the way round through a file.
    // The redirection is appended last and applies to the last command of the line, so a line
    // should hold a single command.
    const std::string command = line + " 2>'" + err_path + "'";
    TRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return run;
    }
    char buffer[4096];
    std::size_t n;
    // fread gives 0 at the end of the output. Appending by length rather than as a C string keeps
    // everything read, even a zero byte.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    // pclose waits for the command to end, so the error file is complete when it is read below.
    // Reading it earlier could miss the last lines.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(err_path);
    std::stringstream text;
    // With an empty error file this insertion sets the fail bit of text, which does no harm here:
    // str() still returns an empty string.
    text << err.rdbuf();
    run.err = text.str();
    return run;
}

// Runs tarvelin-cli with args through the shell.
TRun RunCli(const std::string& args) {
    // The program's path is quoted in case it holds spaces. The arguments are not, so that the
    // shell splits them; a value with a space in it would need quotes of its own.
    return RunShell(std::string("'") + TARVELIN_CLI_PATH + "' " + args);
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = ScratchPath(name);
    // The temporary stream is closed at the end of this statement, so the text is on file before a
    // command is started that reads it.
    std::ofstream(path) << text;
    return path;
}

TEST(PowerCommand, ClosedFormsPrintThePublishedFigures) {
    struct TCase {
        const char* args;
        // Searched for as text, so the seven printed decimals count too. The last case is the same
        // effect of -2 SDs at n 16 as the first; testing it two-sided lowers the power from 0.582
        // to 0.443.
        const char* figure;
    } const cases[] = {
        {"power deficit --n 16 100 15 70", "power 0.5819579"},
        {"power deficit --n 10 --alpha 0.1 100 15 70", "power 0.7039033"},
        {"power deficit --n 16 --alternative two-sided 0 1 -2", "power 0.4428042"},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.err;
        EXPECT_NE(run.out.find(c.figure), std::string::npos) << c.args << "\n" << run.out;
    }
    const TRun run = RunCli("power deficit --n 16 --json 100 15 70");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["Test"], "deficit");
    EXPECT_EQ(j["Alternative"], "less");
    EXPECT_EQ(j["Alpha"].get<double>(), 0.05);
    EXPECT_EQ(j["N"], 16);
    // Half a unit in the seventh decimal, the most that rounding the reference figure can account
    // for.
    EXPECT_NEAR(j["Power"].get<double>(), 0.5819579, 5e-8);
    // Nothing is simulated for a closed form, so the standard error, runs and iterations are all
    // reported as 0 and not left out.
    EXPECT_EQ(j["PowerSe"].get<double>(), 0);
    EXPECT_EQ(j["Runs"], 0);
    EXPECT_EQ(j["Iterations"], 0);
    EXPECT_EQ(j["Version"], TARVELIN_VERSION);
}

TEST(PowerCommand, SimulatedPowerIsTheSameForAnyNumberOfThreads) {
    const std::string args = "power bsdt --n 12 --runs 40 --iterations 300 --json ";
    const std::string values = " 100 15 50 10 0.6 70 50";
    const TRun one = RunCli(args + "-j 1" + values);
    // The thread count is attached to the option here and separate in the run before, so both
    // spellings are parsed.
    const TRun three = RunCli(args + "-j3" + values);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(three.status, 0) << three.err;
    // Compares the whole text, which means the JSON may not mention the number of threads either.
    EXPECT_EQ(one.out, three.out);
    const nlohmann::json j = nlohmann::json::parse(one.out);
    EXPECT_EQ(j["Prior"], "calibrated");
    EXPECT_EQ(j["Runs"], 40);
    EXPECT_EQ(j["Iterations"], 300);
    const double p = j["Power"].get<double>();
    // The binomial standard error of a share of 40 runs; a power of 0.5, for example, would give
    // sqrt(0.25 / 40), about 0.079.
    EXPECT_NEAR(j["PowerSe"].get<double>(), std::sqrt(p * (1 - p) / 40), 1e-15);
}

TEST(PowerCommand, SearchReportsEachNTriedOrWhyNoneReaches) {
    const TRun found = RunCli("power deficit --power 0.6 --json 100 15 70");
    ASSERT_EQ(found.status, 0) << found.err;
    const nlohmann::json j = nlohmann::json::parse(found.out);
    EXPECT_TRUE(j["Reached"].get<bool>());
    EXPECT_EQ(j["N"], 24);
    EXPECT_GE(j["NTried"].size(), 3u);
    EXPECT_NEAR(j["LimitingPower"].get<double>(), 0.6387600, 1e-7);

    const TRun beyond = RunCli("power deficit --power 0.8 100 15 70");
    // A target that cannot be reached is an answer and not an error, so the status is 0 and the
    // explanation goes to standard output.
    EXPECT_EQ(beyond.status, 0);
    EXPECT_NE(beyond.out.find("No number of controls reaches a power of 0.8"), std::string::npos)
        << beyond.out;
    // The limiting power 0.6387600 rounded to the four decimals of the report.
    EXPECT_NE(beyond.out.find("0.6388"), std::string::npos);
}

TEST(PowerCommand, RefusesBadInputWithStatus2AndAMessage) {
    const std::string r = WriteFile("r_power.csv", "score,age\n1,0.5\n0.5,1\n");
    // This file and the next have no header row while the first has one; the reader takes both.
    // The matrix here has a negative determinant, -2.888, though each correlation in it is
    // possible alone.
    const std::string bad = WriteFile("r_power_bad.csv", "1,0.9,-0.9\n0.9,1,0.9\n-0.9,0.9,1\n");
    const std::string r3 = WriteFile("r_power_3.csv", "1,0.5,0.2\n0.5,1,0.1\n0.2,0.1,1\n");
    // The message is a part of the expected error text, not all of it. The case with n 2 and one
    // covariate is refused because the degrees of freedom, n less the covariates less 1, would be
    // 2 - 1 - 1 = 0; 3 controls leave 1.
    struct TCase {
        std::string args;
        const char* message;
    } const cases[] = {
        {"power ttest --n 5 1 2 3", "unknown test"},
        {"power deficit 100 15 70", "either --n N"},
        {"power deficit --n 10 --power 0.8 100 15 70", "either --n N"},
        {"power deficit --n 10 100 0 70", "Standard deviations must have a positive value"},
        {"power deficit --n 10 --alpha 1.5 100 15 70", "Significance level (alpha)"},
        {"power deficit --n 10 100 15", "it takes 3 values; 2 were given"},
        {"power deficit-cov --n 10 --covariate 12 0 10 --correlations " + r + " 100 15 75",
         "Covariate 1, standard deviation of the population"},
        {"power deficit-cov --n 10 --covariate 12 3 10 --covariate 5 1 5 --correlations " + bad +
             " 100 15 75",
         "not positive definite"},
        {"power deficit-cov --n 2 --covariate 12 3 10 --correlations " + r + " 100 15 75",
         "at least 3"},
        {"power rsdt --n 10 --covariate 12 3 10 --correlations " + r3 + " 1 1 1 1 0.5 0 0",
         "The rsdt test takes no covariates"},
        {"power bsdt-cov --n 10 1 1 1 1 0.5 0 0", "The bsdt-cov test needs at least one covariate"},
        // Values the tests cannot use, named as typed with the range that works.
        {"power deficit --n 16 1000000000 15 70",
         "The expected score 70 lies too far from the population mean 1000000000 of the task "
         "(SD 15): power is found for values within 1000 SDs (15000) of the mean, from "
         "999985000 to 1000015000."},
        {"power bayesian-deficit --n 16 1e308 15 70",
         "The expected score 70 lies too far from the population mean 1e+308"},
        {"power rsdt --n 10 --runs 200 -j 1 1e20 15 50 10 0.6 70 50",
         "The expected score 70 lies too far from the population mean 1e+20 of task X"},
        {"power rsdt --n 1000001 100 15 50 10 0.6 70 50",
         "The rsdt test's power is simulated with at most 1000000 controls; n is 1000001."},
        {"power rsdt --n 20 --runs 1000001 100 15 50 10 0.6 70 50", "1000000"},
        {"power rsdt --n 20 --seed 3840 100 15 50 10 0.6 70 50", "3839"},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
        // rfind with position 0 can match only at the very start, so this asks that the error text
        // begin with the program and subcommand.
        EXPECT_EQ(run.err.rfind("tarvelin-cli power: ", 0), 0u) << run.err;
    }
}

TEST(CovariateCommands, DeficitWithOneCovariateGivesTheAdjustedEffectSize) {
    const std::string r = WriteFile("r_deficit.csv", "score,education\n1,0.5\n0.5,1\n");
    const TRun run = RunCli("deficit --covariate 12 3 10 --correlations " + r +
                            " --iterations 20000 --json 100 15 20 75");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["Analysis"], "deficit-covariates");
    // The covariate's name comes from the header of the correlation file, since the option itself
    // gives only mean, SD and the patient's value.
    EXPECT_EQ(j["Covariates"]["education"]["Value"], 10);
    // 20 controls less one covariate less 1.
    EXPECT_EQ(j["Df"], 18);
    // The patient's distance from the expected score, in residual SDs: (75 - 95) / (15 sqrt(0.75 *
    // 19 / 18)) = -20 / 13.346 = -1.4985. Here 0.75 is 1 - 0.5 squared, and 19 / 18 corrects for
    // the degrees of freedom used by the covariate.
    EXPECT_NEAR(j["ZCCC"].get<double>(), -1.49854, 5e-6);
    EXPECT_NEAR(j["PValue"].get<double>(), 0.0826272, 0.004); // 20000 iterations
    // The regression on education: 100 + 0.5 * (15 / 3) * (10 - 12) = 95. With typed statistics
    // the task goes by the name "the task", whatever the file's header calls it.
    EXPECT_NEAR(j["ExpectedScores"]["the task"].get<double>(), 95, 1e-12);
    EXPECT_EQ(j["Version"], TARVELIN_VERSION);

    const TRun report = RunCli("deficit --covariate 12 3 10 --correlations " + r +
                               " --iterations 20000 100 15 20 75");
    EXPECT_NE(report.out.find("Covariate education"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Z_CCC = -1.499"), std::string::npos) << report.out;

    // Two controls and one covariate leave 2 - 1 - 1 = 0 degrees of freedom.
    const TRun bad = RunCli("deficit --covariate 12 3 10 --correlations " + r + " 100 15 2 75");
    EXPECT_EQ(bad.status, 2);
}

TEST(CovariateCommands, DifferenceChecksTheCorrelationAgainstR) {
    const std::string r =
        WriteFile("r_difference.csv", "x,y,age\n1,0.6,-0.3\n0.6,1,-0.2\n-0.3,-0.2,1\n");
    const TRun run = RunCli("difference --covariate 40 12 65 --correlations " + r +
                            " --iterations 5000 --json 100 15 50 10 0.6 20 70 50");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["Test"], "BSDT");
    EXPECT_EQ(j["Prior"], "calibrated");
    // 20 controls less one covariate less 2, one fewer than the deficit test with the same numbers
    // would have.
    EXPECT_EQ(j["Df"], 17);
    // The correlation of the two tasks is given twice, typed and in the matrix. Typed as 0.5
    // against 0.6 in the file, it must be refused rather than one of them silently winning.
    const TRun mismatch = RunCli("difference --covariate 40 12 65 --correlations " + r +
                                 " 100 15 50 10 0.5 20 70 50");
    EXPECT_EQ(mismatch.status, 2);
    EXPECT_NE(mismatch.err.find("R is 0.5"), std::string::npos) << mismatch.err;
}

// Twelve controls with a task score, age and years of education; two rows
// miss a value on a column the test uses.
const char* const ControlsCsv = "id,memory,naming,age,education,note\n"
                                "1,98,52,61,12,a\n"
                                "2,105,55,58,14,\n"
                                "3,91,47,70,10,b\n"
                                "4,110,58,55,16,\n"
                                "5,87,45,74,9,\n"
                                "6,,50,66,11,\n"
                                "7,102,51,63,13,\n"
                                "8,95,49,68,NA,\n"
                                "9,99,54,60,12,\n"
                                "10,93,46,72,10,\n"
                                "11,108,57,57,15,\n"
                                "12,100,53,64,12,\n";

// The same columns summarized here, two passes in double.
struct TSummary {
    // The correlations are a square matrix stored row by row: with p columns, the entry for a and
    // b is at a * p + b.
    std::vector<double> means, sds, correlations;
    int n = 0;
};
// An independent reference for the program's own summaries. The columns must be complete and
// equally long, since n is read from the first one, and need at least two rows with some spread,
// or the divisions below break down.
TSummary SummarizeByHand(const std::vector<std::vector<double>>& columns) {
    TSummary s;
    s.n = static_cast<int>(columns.front().size());
    for (const auto& c : columns) {
        double sum = 0;
        for (double v : c) {
            sum += v;
        }
        s.means.push_back(sum / s.n);
    }
    const std::size_t p = columns.size();
    std::vector<double> sp(p * p, 0.0);
    for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = 0; b < p; ++b) {
            for (int i = 0; i < s.n; ++i) {
                // Sums of products of deviations from the means found in the first pass; the
                // diagonal holds the sums of squares.
                sp[a * p + b] += (columns[a][i] - s.means[a]) * (columns[b][i] - s.means[b]);
            }
        }
    }
    for (std::size_t a = 0; a < p; ++a) {
        s.sds.push_back(std::sqrt(sp[a * p + a] / (s.n - 1)));
        for (std::size_t b = 0; b < p; ++b) {
            // The divisor n - 1 would cancel between numerator and denominator, so the plain sums
            // are enough.
            s.correlations.push_back(sp[a * p + b] / std::sqrt(sp[a * p + a] * sp[b * p + b]));
        }
    }
    return s;
}

std::string Exact(double value) {
    char text[40];
    // 17 significant digits are enough to tell any double from its neighbours. The longest such
    // text is about 24 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The correlation matrix of a run's results, rows and columns in the order
// of names, as a file --correlations reads.
std::string CorrelationFile(const std::string& name, const nlohmann::json& correlations,
                            const std::vector<std::string>& names) {
    // The matrix is written without a header, so only position ties a row to its variable: the
    // names must come with the task or tasks first, then the covariates in the order of the
    // --covariate options.
    std::string text;
    for (const std::string& a : names) {
        for (std::size_t b = 0; b < names.size(); ++b) {
            // Each name must be a key of the results, because operator[] on a constant JSON object
            // does not add a missing one.
            text += (b == 0 ? "" : ",") + Exact(correlations[a][names[b]].get<double>());
        }
        text += "\n";
    }
    return WriteFile(name, text);
}

TEST(CovariateCommands, RawControlDataGiveTheTestOfTheirSummariesTyped) {
    const std::string controls = WriteFile("controls.csv", ControlsCsv);
    const TRun raw = RunCli("deficit --controls " + controls +
                            " --task memory --covariate-column age 71 --covariate-column "
                            "education 10 --iterations 20000 --seed 7 --json 84");
    ASSERT_EQ(raw.status, 0) << raw.err;
    const nlohmann::json r = nlohmann::json::parse(raw.out);
    const nlohmann::json& in = r["Inputs"];
    const nlohmann::json& cov = r["Covariates"];
    EXPECT_EQ(cov.size(), 2u);
    EXPECT_EQ(in["RowsLeftOut"], 2); // row 6 lacks memory, row 8 education
    EXPECT_EQ(in["ControlColumns"], "memory");
    // Ten complete rows, two covariates, and 1 more.
    EXPECT_EQ(r["Df"], 10 - 2 - 1);
    // Rows 1-5, 7, 9-12.
    const TSummary hand = SummarizeByHand({{98, 105, 91, 110, 87, 102, 99, 93, 108, 100},
                                           {61, 58, 70, 55, 74, 63, 60, 72, 57, 64},
                                           {12, 14, 10, 16, 9, 13, 12, 10, 15, 12}});
    EXPECT_EQ(in["ControlN"], hand.n);
    const std::vector<double> means = {in["ControlMean"], cov["age"]["Mean"],
                                       cov["education"]["Mean"]};
    const std::vector<double> sds = {in["ControlSd"], cov["age"]["Sd"], cov["education"]["Sd"]};
    // In the order of the hand-made summary's columns, so that i * 3 + j below finds the same
    // pair.
    const std::vector<std::string> names = {"memory", "age", "education"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(means[i], hand.means[i], 1e-12) << i;
        EXPECT_NEAR(sds[i], hand.sds[i], 1e-12) << i;
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(r["Correlations"][names[i]][names[j]].get<double>(),
                        hand.correlations[i * 3 + j], 1e-13)
                << i << " " << j;
        }
    }

    // The same summaries typed, to the last digit: the same test to the bit.
    const std::string matrix = CorrelationFile("typed.csv", r["Correlations"], names);
    // The seed and iterations repeat those of the raw run, so the two tests draw the same random
    // numbers and differ by no simulation noise. The 10 before the score of 84 is the number of
    // complete rows, which must be typed here because no file is counted.
    const TRun typed = RunCli("deficit --covariate " + Exact(means[1]) + " " + Exact(sds[1]) +
                              " 71" + " --covariate " + Exact(means[2]) + " " + Exact(sds[2]) +
                              " 10" + " --correlations " + matrix +
                              " --iterations 20000 --seed 7 --json " + Exact(means[0]) + " " +
                              Exact(sds[0]) + " 10 84");
    ASSERT_EQ(typed.status, 0) << typed.err;
    const nlohmann::json t = nlohmann::json::parse(typed.out);
    EXPECT_EQ(r["Df"], t["Df"]);
    // The typed texts are read by the one reader of typed numbers, digit by
    // digit, which may leave a 17-digit text one unit in the last place from
    // the summary it prints: the same test to about twelve digits.
    EXPECT_NEAR(r["ExpectedScores"]["memory"].get<double>(),
                t["ExpectedScores"]["the task"].get<double>(), 1e-10);
    for (const char* key : {"PValue", "ZCCC", "Percent"}) {
        EXPECT_NEAR(r[key].get<double>(), t[key].get<double>(),
                    1e-11 * std::fabs(r[key].get<double>()))
            << key;
    }
    // Each interval is a pair of ends, compared one by one with a tolerance relative to its size.
    for (const char* key : {"ZInterval", "PercentInterval"}) {
        for (int end = 0; end < 2; ++end) {
            EXPECT_NEAR(r[key][end].get<double>(), t[key][end].get<double>(),
                        1e-11 * std::fabs(r[key][end].get<double>()))
                << key << end;
        }
    }

    // Only age is used this time, so row 8, which lacks education, is kept and a single row is
    // left out where the run above dropped two.
    const TRun report = RunCli("deficit --controls " + controls +
                               " --task memory --covariate-column age 71 --iterations 2000 84");
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("Control statistics from the raw scores in " + controls),
              std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find(" 1 row left out for a missing value"), std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("Covariate age: control mean"), std::string::npos) << report.out;
}

TEST(CovariateCommands, RawControlDataForTheDifference) {
    const std::string controls = WriteFile("controls_difference.csv", ControlsCsv);
    const TRun raw = RunCli("difference --controls " + controls +
                            " --tasks memory naming --covariate-column age 71 --iterations 5000 "
                            "--json 84 50");
    ASSERT_EQ(raw.status, 0) << raw.err;
    const nlohmann::json r = nlohmann::json::parse(raw.out);
    const nlohmann::json& in = r["Inputs"];
    EXPECT_EQ(in["ControlN"], 11); // only row 6 lacks a value on memory, naming or age
    // Row 8 lacks only education, which this test does not use, so 11 rows remain; less one
    // covariate and less 2 gives 8.
    EXPECT_EQ(r["Df"], 11 - 1 - 2);
    const std::string matrix = CorrelationFile("typed_difference.csv", r["Correlations"],
                                               {"memory", "naming", "age"});
    const nlohmann::json& age = r["Covariates"]["age"];
    // The tasks' correlation is passed both here and in the matrix, and the two must agree, so
    // both are written with 17 digits from the same results.
    const TRun typed = RunCli(
        "difference --covariate " + Exact(age["Mean"]) + " " + Exact(age["Sd"]) +
        " 71 --correlations " + matrix + " --iterations 5000 --json " + Exact(in["ControlMeanX"]) +
        " " + Exact(in["ControlSdX"]) + " " + Exact(in["ControlMeanY"]) + " " +
        Exact(in["ControlSdY"]) + " " + Exact(in["ControlCorrelation"]) + " 11 84 50");
    ASSERT_EQ(typed.status, 0) << typed.err;
    const nlohmann::json t = nlohmann::json::parse(typed.out);
    // As above: the typed 17-digit texts are read digit by digit.
    for (const char* key : {"PValue", "ZDCCC", "Percent"}) {
        EXPECT_NEAR(r[key].get<double>(), t[key].get<double>(),
                    1e-11 * std::fabs(r[key].get<double>()))
            << key;
    }
    for (const char* key : {"ZInterval", "PercentInterval"}) {
        for (int end = 0; end < 2; ++end) {
            EXPECT_NEAR(r[key][end].get<double>(), t[key][end].get<double>(),
                        1e-11 * std::fabs(r[key][end].get<double>()))
                << key << end;
        }
    }
}

TEST(CovariateCommands, RawControlDataErrorsNameTheColumn) {
    const std::string controls = WriteFile("controls_errors.csv", ControlsCsv);
    // The scores vary but every age is 60, so the covariate is the column to be blamed for having
    // no spread.
    const std::string constant =
        WriteFile("controls_constant.csv", "score,age\n1,60\n2,60\n4,60\n5,60\n");
    // The last row has no age, which leaves 3 complete rows out of 4, short of the 5 asked for
    // with two covariates.
    const std::string few = WriteFile("controls_few.csv", "score,age,edu\n1,60,9\n2,61,12\n"
                                                          "4,65,10\n5,,11\n");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"deficit --controls " + controls + " --task memory --covariate-column note 1 80",
         "Column \"note\" of the controls file holds a value that is not a number"},
        {"deficit --controls " + controls + " --task memory --covariate-column height 1 80",
         "no column \"height\""},
        {"deficit --controls " + constant + " --task score --covariate-column age 60 3",
         "Column \"age\" of the controls file has a standard deviation of 0"},
        {"deficit --controls " + few +
             " --task score --covariate-column age 60 "
             "--covariate-column edu 10 3",
         "3 complete rows for columns \"score\", \"age\" and \"edu\": at least 5 are needed"},
        {"deficit --controls " + controls + " --task memory --covariate-column age x 80",
         "Covariate 1, patient's value"},
        {"deficit --controls " + controls +
             " --task memory --covariate 12 3 10 --covariate-column age 60 80",
         "each covariate is a column of the controls file"},
        {"deficit --task memory --covariate-column age 60 100 15 20 80", "needs --controls"},
        {"deficit --covariate-column age 60 100 15 20 80", "needs raw control data"},
        {"difference --controls " + controls +
             " --tasks memory naming --covariate-column age 60 80",
         "with --controls it takes 2 values; 1 was given"},
    };
    for (const Case& c : cases) {
        const TRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
}

// The catalogue's power entries print the power subcommand's report to the
// byte and the same values under the same JSON keys.
TEST(PowerCommand, CatalogueEntriesGiveTheSubcommandsReportAndValues) {
    struct Case {
        std::string command;
        // The same request put to the catalogue. Where --test is absent, the entry must fall back
        // on the test the subcommand names: deficit for power-deficit, rsdt for power-difference.
        std::string entry;
    };
    // The target of 0.999 covers the report of a failed search: 95 is only a third of an SD below
    // the mean, so the power tends to no more than about 0.095 however many controls there are.
    const Case cases[] = {
        {"power deficit --n 16 100 15 70", "power-deficit --n 16 100 15 70"},
        {"power deficit --power 0.6 --alpha 0.1 100 15 70",
         "power-deficit --sample-size --power 0.6 --alpha 0.1 100 15 70"},
        {"power deficit --power 0.999 100 15 95",
         "power-deficit --sample-size --power 0.999 100 15 95"},
        {"power bayesian-deficit --n 10 --runs 60 --iterations 1000 --seed 4 100 15 70",
         "power-deficit --test bayesian-deficit --n 10 --runs 60 --iterations 1000 --seed 4 "
         "100 15 70"},
        {"power udt --n 20 --alternative less 100 15 50 10 0.6 70 50",
         "power-difference --test udt --n 20 --alternative less 100 15 50 10 0.6 70 50"},
        {"power rsdt --power 0.3 --runs 200 0 1 0 1 0.5 -2 0",
         "power-difference --sample-size --power 0.3 --runs 200 0 1 0 1 0.5 -2 0"},
        {"power bsdt --prior standard --n 12 --runs 40 --iterations 1000 0 1 0 1 0.5 -2 0",
         "power-difference --test bsdt --standard-prior --n 12 --runs 40 --iterations 1000 "
         "0 1 0 1 0.5 -2 0"},
    };
    for (const Case& c : cases) {
        const TRun command = RunCli(c.command);
        const TRun entry = RunCli(c.entry);
        ASSERT_EQ(command.status, 0) << c.command << "\n" << command.err;
        ASSERT_EQ(entry.status, 0) << c.entry << "\n" << entry.err;
        EXPECT_EQ(command.out, entry.out) << c.entry;
        // Run again for the values, as the runs above printed the report for people.
        const nlohmann::json a = nlohmann::json::parse(RunCli(c.command + " --json").out);
        const nlohmann::json b = nlohmann::json::parse(RunCli(c.entry + " --json").out);
        for (const char* key :
             {"Test", "Prior", "Alternative", "Alpha", "N", "Power", "PowerSe", "TargetPower",
              "Reached", "LimitingPower", "Runs", "Iterations", "Seed", "Version"}) {
            if (a.contains(key) && !a[key].is_null()) {
                EXPECT_EQ(a[key], b[key]) << c.entry << " " << key;
            } else {
                // A key the subcommand leaves out or gives as null must be absent from the entry's
                // JSON, not present as null.
                EXPECT_FALSE(b.contains(key)) << c.entry << " " << key;
            }
        }
        if (a.contains("NTried")) {
            // The subcommand lists the tried n as an array, the entry as an object with the keys
            // "1", "2" and so on, which is why i starts at 1. The sizes are compared first so that
            // no key is looked up beyond the last.
            ASSERT_EQ(a["NTried"].size(), b["NTried"].size()) << c.entry;
            std::size_t i = 1;
            for (const auto& tried : a["NTried"]) {
                EXPECT_EQ(tried, b["NTried"][std::to_string(i++)]) << c.entry;
            }
        }
    }
}

} // namespace

namespace {

// A power far in a tail is 0, never "-0.0000000" or JSON -0.0; a problem
// moved and scaled gives the power of the standardized one (a mean of 2^40
// with SD 16 used to swallow the simulated deviations).
TEST(PowerCommand, ExtremeProblemsGiveTheStandardizedPowerAndNoNegativeZero) {
    // 1000 is (1000 - 100) / 15 = 60 SDs above the mean, on the wrong side for the alternative
    // "less", so the power is 0 to every printed digit.
    const TRun far = RunCli("power deficit --n 16 100 15 1e3");
    EXPECT_EQ(far.status, 0) << far.err;
    // Looks through the whole report, so any other "-0" in it, such as the exponent of 1e-05,
    // would fail here too.
    EXPECT_EQ(far.out.find("-0"), std::string::npos) << far.out;
    EXPECT_NE(far.out.find("power 0.0000000"), std::string::npos) << far.out;
    const TRun far_json = RunCli("power deficit --json --n 16 100 15 1e3");
    EXPECT_EQ(far_json.out.find("-0"), std::string::npos) << far_json.out;
    // This cannot detect a negative zero, because -0.0 equals 0.0; the text search before it does
    // that.
    EXPECT_EQ(nlohmann::json::parse(far_json.out).at("Power").get<double>(), 0.0);

    const std::string settings = "power rsdt --json --n 10 --runs 400 -j 2 ";
    const TRun standard = RunCli(settings + "0 1 0 1 0.6 -2 0");
    // 1099511627776 is 2^40, and the expected score on X is 32 less, which at SD 16 is -2 SDs as
    // in the standard problem; Y sits at its mean in both. These numbers are exact in double, so
    // standardizing loses nothing and the powers can be compared for equality.
    const TRun moved = RunCli(settings + "1099511627776 16 -1099511627776 16 0.6 "
                                         "1099511627744 -1099511627776");
    ASSERT_EQ(standard.status, 0) << standard.err;
    ASSERT_EQ(moved.status, 0) << moved.err;
    const double p = nlohmann::json::parse(standard.out).at("Power").get<double>();
    // Two powers of 0 would also be equal, so the common value has to be a real one.
    EXPECT_GT(p, 0.2);
    EXPECT_EQ(nlohmann::json::parse(moved.out).at("Power").get<double>(), p);
}

} // namespace

namespace {

// A simulation of hours is announced on standard error, not a terminal here,
// within seconds of its start (stopped by timeout once it has had the time to
// say so).
TEST(PowerCommand, ALongSimulationIsAnnouncedWithItsTime) {
    // timeout sends the interrupt of Ctrl+C after 6 seconds, and one thread with a million runs is
    // far from done by then. The exit status is not checked, since the command is cut short on
    // purpose; only what it had already written to standard error counts.
    const TRun run = RunShell("timeout -s INT 6 '" + std::string(TARVELIN_CLI_PATH) +
                              "' power bsdt --n 20 --runs 1000000 -j 1 100 15 50 10 0.6 70 50");
    EXPECT_NE(std::string::npos,
              run.err.find("tarvelin-cli power: This run will take about "))
        << run.err;
    EXPECT_NE(std::string::npos, run.err.find("Ctrl+C stops it.")) << run.err;
}

} // namespace
