// tarvelin-cli batch as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string Header = "Id,ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,"
                           "ControlCorrelation,ControlN,PatientX,PatientY\n";

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

class BatchCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("batch_cli_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string File(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs tarvelin-cli with args (already quoted for the shell).
    TRun Cli(const std::string& args) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = std::string("'") + TARVELIN_CLI + "' " + args + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        TRun run;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = Read(out);
        run.Err = Read(err);
        return run;
    }

    fs::path dir_;
};

TEST_F(BatchCli, ExitStatusTellsWhetherEveryRowWasAnalysed) {
    const std::string good = File("good.csv", Header + "a,100,15,50,10,0.5,20,70,50\n");
    const std::string mixed = File("mixed.csv", Header + "a,100,15,50,10,0.5,20,70,50\n"
                                                         "b,100,15,50,10,0.5,2,70,50\n");
    const std::string no_column = File("no_column.csv", "Id,ControlMeanX\na,1\n");
    const struct {
        std::string args;
        int status;
        std::size_t lines; // of standard output
        std::string err;   // a part of standard error
    } cases[] = {
        {"batch " + good, 0, 2, ""},
        {"batch " + mixed, 1, 3, ""},
        {"batch --format report " + mixed, 1, 49,
         "line 3: INPUT ERROR (  Sample size of the normative sample:  2.000  )"},
        {"batch " + no_column, 2, 0, ": line 1: the header lacks the column(s) ControlSdX, "},
        {"batch " + (dir_ / "absent.csv").string(), 2, 0, "cannot open"},
        {"batch --format xml " + good, 2, 0, "xml"},
        {"batch -j 0 " + good, 2, 0, "-j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const TRun run = Cli(c.args);
        EXPECT_EQ(run.Status, c.status) << run.Err;
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.Out.begin(), run.Out.end(), '\n')),
                  c.lines);
        if (c.err.empty())
            EXPECT_EQ(run.Err, "");
        else
            EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
    }
}

TEST_F(BatchCli, StandardInputAndOutputFileGiveTheSameRows) {
    const std::string input = File("in.csv", Header + "x,100,15,50,10,0.5,20,70,50\r\n"
                                                      "y,100,-15,50,10,0.5,20,70,50\r\n");
    const TRun direct = Cli("batch -j 1 " + input);
    const fs::path output = dir_ / "out.csv";
    const TRun piped = Cli("batch -j 2 - -o '" + output.string() + "' <'" + input + "'");
    EXPECT_EQ(direct.Status, 1);
    EXPECT_EQ(piped.Status, 1);
    EXPECT_EQ(piped.Out, "");
    EXPECT_EQ(Read(output), direct.Out);
    EXPECT_NE(direct.Out.find("\nx,100,15,"), std::string::npos);
}

// The output file is replaced only when the batch has been written whole: -o
// may even name the input itself. An output that cannot be created is an
// error that leaves no partial file behind.
TEST_F(BatchCli, OutputFileIsReplacedWhole) {
    const std::string input = File("cases.csv", Header + "x,100,15,50,10,0.5,20,70,50\n");
    const TRun direct = Cli("batch " + input);
    const TRun in_place = Cli("batch " + input + " -o " + input);
    EXPECT_EQ(in_place.Status, 0) << in_place.Err;
    EXPECT_EQ(Read(input), direct.Out);

    const TRun failed = Cli("batch " + input + " -o " + (dir_ / "absent" / "out.csv").string());
    EXPECT_EQ(failed.Status, 2);
    EXPECT_NE(failed.Err.find("cannot write"), std::string::npos) << failed.Err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cases.csv", "stderr", "stdout"}));
}

// Each element is the object of "tarvelin-cli --json" for its case, with the
// row's input and error.
TEST_F(BatchCli, JsonHoldsTheObjectOfEachCase) {
    const std::string input = File("in.csv", "Option," + Header +
                                                 "combined,p1,100,15,50,10,0.5,20,70,50\n"
                                                 "bayesian,p2,100,15,50,10,0.5,20,x,50\n");
    const TRun batch = Cli("batch --format json " + input);
    const TRun single = Cli("--combined --json 100 15 50 10 0.5 20 70 50");
    ASSERT_EQ(single.Status, 0);
    ASSERT_EQ(batch.Status, 1);
    const auto rows = nlohmann::json::parse(batch.Out);
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 2u);

    nlohmann::json first = rows[0];
    EXPECT_TRUE(first["Error"].is_null());
    EXPECT_EQ(first["Line"], 2);
    EXPECT_EQ(first["Input"]["Id"], "p1");
    EXPECT_EQ(first["Input"]["ControlCorrelation"], "0.5");
    first.erase("Error");
    first.erase("Line");
    first.erase("Input");
    EXPECT_EQ(first, nlohmann::json::parse(single.Out));

    EXPECT_EQ(rows[1]["Error"], "INPUT ERROR (  Individual's test score on Test X:  x  ) Enter "
                                "numeric data only.");
    EXPECT_FALSE(rows[1].contains("ZX"));
    EXPECT_EQ(rows[1]["Input"]["PatientX"], "x");
}

// The report form equals single runs appended one after another, the later
// ones after the rule.
TEST_F(BatchCli, ReportEqualsRepeatedSingleRuns) {
    const std::string input = File("in.csv", "Option," + Header +
                                                 "bayesian,,100,15,50,10,0.5,20,70,50\n"
                                                 "combined,,50,10,50,10,0.8,5,20,48\n");
    const TRun batch = Cli("batch --format report " + input);
    const TRun first = Cli("100 15 50 10 0.5 20 70 50");
    const TRun second = Cli("--combined 50 10 50 10 0.8 5 20 48");
    EXPECT_EQ(batch.Status, 0);
    EXPECT_EQ(batch.Out, first.Out + std::string(96, '_') + "\n" + second.Out);
}

} // namespace
