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
    return testing::TempDir() + "tarvelin_power_cli_" + std::to_string(getpid()) + "_" + name;
}

struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tarvelin-cli with args through the shell, standard error to a file.
TRun RunCli(const std::string& args) {
    const std::string err_path = ScratchPath("err.txt");
    const std::string command =
        std::string("'") + TARVELIN_CLI_PATH + "' " + args + " 2>'" + err_path + "'";
    TRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(err_path);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    return run;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = ScratchPath(name);
    std::ofstream(path) << text;
    return path;
}

TEST(PowerCommand, ClosedFormsPrintThePublishedFigures) {
    struct TCase {
        const char* args;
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
    EXPECT_NEAR(j["Power"].get<double>(), 0.5819579, 5e-8);
    EXPECT_EQ(j["PowerSe"].get<double>(), 0);
    EXPECT_EQ(j["Runs"], 0);
    EXPECT_EQ(j["Iterations"], 0);
    EXPECT_EQ(j["Version"], TARVELIN_VERSION);
}

TEST(PowerCommand, SimulatedPowerIsTheSameForAnyNumberOfThreads) {
    const std::string args = "power bsdt --n 12 --runs 40 --iterations 300 --json ";
    const std::string values = " 100 15 50 10 0.6 70 50";
    const TRun one = RunCli(args + "-j 1" + values);
    const TRun three = RunCli(args + "-j3" + values);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(one.out, three.out);
    const nlohmann::json j = nlohmann::json::parse(one.out);
    EXPECT_EQ(j["Prior"], "calibrated");
    EXPECT_EQ(j["Runs"], 40);
    EXPECT_EQ(j["Iterations"], 300);
    const double p = j["Power"].get<double>();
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
    EXPECT_EQ(beyond.status, 0);
    EXPECT_NE(beyond.out.find("No number of controls reaches a power of 0.8"), std::string::npos)
        << beyond.out;
    EXPECT_NE(beyond.out.find("0.6388"), std::string::npos);
}

TEST(PowerCommand, RefusesBadInputWithStatus2AndAMessage) {
    const std::string r = WriteFile("r_power.csv", "score,age\n1,0.5\n0.5,1\n");
    const std::string bad = WriteFile("r_power_bad.csv", "1,0.9,-0.9\n0.9,1,0.9\n-0.9,0.9,1\n");
    struct TCase {
        std::string args;
        const char* message;
    } const cases[] = {
        {"power ttest --n 5 1 2 3", "unknown test"},
        {"power deficit 100 15 70", "either --n N"},
        {"power deficit --n 10 --power 0.8 100 15 70", "either --n N"},
        {"power deficit --n 10 100 0 70", "above 0"},
        {"power deficit --n 10 --alpha 1.5 100 15 70", "Alpha"},
        {"power deficit --n 10 100 15", "takes 3 values"},
        {"power deficit-cov --n 10 --covariate 12 0 10 --correlations " + r + " 100 15 75",
         "covariate that does not vary"},
        {"power deficit-cov --n 10 --covariate 12 3 10 --covariate 5 1 5 --correlations " + bad +
             " 100 15 75",
         "not positive definite"},
        {"power deficit-cov --n 2 --covariate 12 3 10 --correlations " + r + " 100 15 75",
         "at least 3"},
        {"power rsdt --n 10 --covariate 12 3 10 --correlations " + r + " 1 1 1 1 0.5 0 0",
         "takes no covariates"},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("tarvelin-cli power: ", 0), 0u) << run.err;
    }
}

TEST(CovariateCommands, DeficitWithOneCovariateGivesTheAdjustedEffectSize) {
    const std::string r = WriteFile("r_deficit.csv", "score,education\n1,0.5\n0.5,1\n");
    const TRun run = RunCli("deficit --covariate 12 3 10 --correlations " + r +
                            " --iterations 20000 --json 100 15 20 75");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["Analysis"], "deficit");
    EXPECT_EQ(j["Covariates"], nlohmann::json::array({"education"}));
    EXPECT_EQ(j["Df"], 18);
    EXPECT_NEAR(j["ZCCC"].get<double>(), -1.49854, 5e-6);
    EXPECT_NEAR(j["PValue"].get<double>(), 0.0826272, 0.004); // 20000 iterations
    EXPECT_NEAR(j["ExpectedScores"][0].get<double>(), 95, 1e-12);
    EXPECT_EQ(j["Version"], TARVELIN_VERSION);

    const TRun report = RunCli("deficit --covariate 12 3 10 --correlations " + r +
                               " --iterations 20000 100 15 20 75");
    EXPECT_NE(report.out.find("Covariate education"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Z_CCC = -1.499"), std::string::npos) << report.out;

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
    EXPECT_EQ(j["Df"], 17);
    const TRun mismatch = RunCli("difference --covariate 40 12 65 --correlations " + r +
                                 " 100 15 50 10 0.5 20 70 50");
    EXPECT_EQ(mismatch.status, 2);
    EXPECT_NE(mismatch.err.find("R is 0.5"), std::string::npos) << mismatch.err;
}

} // namespace
