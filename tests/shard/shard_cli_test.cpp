// Sharded runs of tarvelin-cli as a user runs them: shards of a batch, of a
// power simulation and of a simulation study merged back into the bytes of
// one machine's run, the merge's refusals, and the job scripts of
// tarvelin-cli slurm run by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "tests/support/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

class ShardCli : public TCliFixture {
protected:
    // A batch of rows cases with a spread of values, options, an Id with a
    // separator in it and rows the checks refuse (a negative SD, a missing
    // field), so that every kind of row crosses the shards.
    std::string Cases(int rows) {
        std::string text = "Id,ControlMeanX,ControlSdX,ControlMeanY,ControlSdY,"
                           "ControlCorrelation,ControlN,PatientX,PatientY,Option\n";
        for (int i = 0; i < rows; ++i) {
            const std::string option = i % 3 == 0 ? "combined" : (i % 3 == 1 ? "bayesian" : "");
            const std::string id = i == 5 ? "\"P,5\"" : "P" + std::to_string(i);
            if (i % 41 == 17) {
                text += id + ",100,15,50,10,0.5,20,70\n"; // a field missing
                continue;
            }
            text += id + "," + std::to_string(100 + i % 7) + "," +
                    (i % 37 == 11 ? "-1" : std::to_string(10 + i % 5)) + "," +
                    std::to_string(50 + i % 3) + "," + std::to_string(8 + i % 4) + ",0." +
                    std::to_string(3 + i % 6) + "," + std::to_string(10 + i % 30) + "," +
                    std::to_string(70 + i % 20) + "," + std::to_string(45 + i % 10) + "," +
                    option + "\n";
        }
        return text;
    }

    // The shards of a run of args (each with the extra option given), merged
    // in reverse order; the merge's run.
    TCliRun ShardAndMerge(const std::string& args, int shards, const std::string& merged) {
        std::string parts;
        for (int i = shards; i >= 1; --i) {
            const std::string part = Path("part" + std::to_string(i));
            const TCliRun shard = Cli(args + " --shard " + std::to_string(i) + "/" +
                                   std::to_string(shards) + " -j " + std::to_string(1 + i % 2) +
                                   " -o '" + part + "'");
            EXPECT_LE(shard.Status, 1) << shard.Err;
            EXPECT_EQ(shard.Out, "");
            parts += " '" + part + "'";
        }
        return Cli("merge" + parts + " -o '" + merged + "'");
    }
};

// Shards of a batch merged give the single run's bytes, and its exit status,
// in every format; shards beyond the rows are empty and still merge.
TEST_F(ShardCli, BatchShardsMergeIntoTheSingleRunsBytes) {
    struct TCase {
        int Rows, Shards;
        std::string Format;
    };
    const std::vector<TCase> cases = {
        {240, 3, "csv"}, {45, 3, "json"}, {30, 3, "report"}, {10, 1, "csv"}, {5, 8, "json"},
        {0, 2, "csv"},   {0, 2, "json"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rows) + " rows, " + std::to_string(c.Shards) + " shards, " +
                     c.Format);
        const std::string input = File("cases.csv", Cases(c.Rows));
        const std::string args = "batch cases.csv --format " + c.Format;
        const TCliRun single = Cli(args + " -j 2 -o single");
        ASSERT_LE(single.Status, 1) << single.Err;
        const TCliRun merge = ShardAndMerge(args, c.Shards, Path("merged"));
        EXPECT_EQ(merge.Status, single.Status) << merge.Err;
        EXPECT_EQ(merge.Out, "");
        ASSERT_FALSE(Read(Path("single")).empty());
        EXPECT_TRUE(Read(Path("merged")) == Read(Path("single")));
    }
}

// A batch separated by ';' with decimal commas, and the combined criteria by
// default: the report quotes the values as typed.
TEST_F(ShardCli, BatchWithSemicolonsAndDecimalCommasMerges) {
    std::string text = "Id;ControlMeanX;ControlSdX;ControlMeanY;ControlSdY;ControlCorrelation;"
                       "ControlN;PatientX;PatientY\n";
    for (int i = 0; i < 12; ++i)
        text += "P" + std::to_string(i) + ";100,5;15,25;50;10;0," + std::to_string(2 + i % 7) +
                ";" + std::to_string(12 + i) + ";7" + std::to_string(i % 10) + ",5;4" +
                std::to_string(i % 10) + "\n";
    File("cases.csv", text);
    for (const std::string format : {"csv", "report"}) {
        const std::string args = "batch cases.csv --combined --format " + format;
        ASSERT_LE(Cli(args + " -o single").Status, 1);
        const TCliRun merge = ShardAndMerge(args, 4, Path("merged"));
        EXPECT_LE(merge.Status, 1) << merge.Err;
        EXPECT_TRUE(Read(Path("merged")) == Read(Path("single"))) << format;
    }
}

// The merge refuses, by name, parts that do not make one whole run, and
// leaves an existing output as it was.
TEST_F(ShardCli, MergeRefusesPartsThatDoNotMakeOneRun) {
    File("cases.csv", Cases(30));
    File("other.csv", Cases(31));
    for (int i = 1; i <= 3; ++i) {
        const std::string shard = std::to_string(i) + "/3 -o p" + std::to_string(i);
        ASSERT_LE(Cli("batch cases.csv --shard " + shard).Status, 1);
    }
    ASSERT_LE(Cli("batch cases.csv --shard 2/4 -o four2").Status, 1);
    ASSERT_LE(Cli("batch cases.csv --combined --shard 2/3 -o combined2").Status, 1);
    ASSERT_LE(Cli("batch cases.csv --format json --shard 2/3 -o json2").Status, 1);
    ASSERT_LE(Cli("power rsdt --n 10 --runs 30 --shard 2/3 -o power2 100 15 50 10 0.6 70 50")
                  .Status,
              0);
    const std::string whole = Read(Path("p2"));
    File("cut2", whole.substr(0, whole.size() - 3));     // inside its last count
    File("unended2", whole.substr(0, whole.rfind("3:end\n"))); // a shard stopped short
    File("trailing2", whole + "x");
    std::string altered = whole; // a row's line number, another digit
    const std::size_t line = altered.find("3:row\n") + 8;
    altered[line] = altered[line] == '9' ? '8' : static_cast<char>(altered[line] + 1);
    File("altered2", altered);
    // A part of the form before the checksum: format 1, nothing after "end".
    std::string older = whole.substr(0, whole.size() - 20);
    older.replace(older.find("\n1:2\n"), 5, "\n1:1\n");
    File("older2", older);
    File("cases.csv.bak", Read(Path("cases.csv")));
    File("cases.csv", Cases(30) + "P99,100,15,50,10,0.5,20,70,60,\n"); // edited after shards 1-3
    ASSERT_LE(Cli("batch cases.csv --shard 2/3 -o edited2").Status, 1);
    File("out.csv", "kept\n");

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"p1 p3", "shard 2 of 3 is missing"},
        {"p1 p2", "shard 3 of 3 is missing"},
        {"p1 p2 p2 p3", "p2 and p2 are both shard 2 of 3"},
        {"p1 p2 p3 four2", "four2 is not a part of the same run as p1: it is one of 4 shards"},
        {"p1 combined2 p3", "combined2 is not a part of the same run as p1: its command differs"},
        {"p1 json2 p3", "json2 is not a part of the same run as p1: its command differs"},
        {"p1 edited2 p3", "edited2 is not a part of the same run as p1: its input cases.csv has "
                          "other contents"},
        {"p1 power2 p3", "power2 is not a part of the same run as p1: it is a part of a power run"},
        {"p1 cut2 p3", "cut2: it is cut short or damaged"},
        {"p1 unended2 p3", "unended2: it is cut short or damaged"},
        {"p1 trailing2 p3", "trailing2: it is cut short or damaged"},
        {"p1 altered2 p3", "altered2: it is damaged: its content does not match its checksum"},
        {"p1 older2 p3", "older2: it was written by an older version of tarvelin-cli"},
        {"p1 cases.csv p3", "cases.csv: it is not a part file"},
        {"p1 nowhere p3", "nowhere"},
        {"", "PARTS"},
    };
    for (const auto& [parts, message] : cases) {
        SCOPED_TRACE(parts);
        const TCliRun run = Cli("merge " + parts + " -o out.csv");
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_EQ(Read(Path("out.csv")), "kept\n");
    }
}

// A power part whose count of rejections was edited by hand (as by sed
// 's/^3:512$/3:612/') changes no result: the merge refuses it by name.
TEST_F(ShardCli, MergeRefusesAPowerPartWithAnEditedCount) {
    const std::string args = "power rsdt --n 10 --runs 400 100 15 50 10 0.6 70 50";
    for (const char* shard : {"1/2 -o p1", "2/2 -o p2"})
        ASSERT_EQ(Cli(args + " --shard " + shard).Status, 0);
    ASSERT_EQ(Cli("merge p1 p2").Status, 0);
    std::string part = Read(Path("p1"));
    // The rejections are the field before "end": their first digit, another.
    const std::size_t end = part.rfind("\n3:end\n");
    const std::size_t digit = part.rfind(':', end) + 1;
    part[digit] = part[digit] == '9' ? '8' : static_cast<char>(part[digit] + 1);
    File("p1x", part);
    const TCliRun edited = Cli("merge p1x p2");
    EXPECT_EQ(edited.Status, 2);
    EXPECT_EQ(edited.Out, "");
    EXPECT_NE(edited.Err.find("p1x: it is damaged: its content does not match its checksum"),
              std::string::npos)
        << edited.Err;
}

// What --shard refuses in batch and power.
TEST_F(ShardCli, ShardOptionRefusesWhatItCannotSplit) {
    File("cases.csv", Cases(4));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"batch - --shard 1/2 < cases.csv", "not standard input"},
        {"batch cases.csv --shard 3/2", "I must be from 1 to N"},
        {"batch cases.csv --shard half", "--shard takes I/N"},
        {"env -u SLURM_ARRAY_TASK_ID '" + std::string(TARVELIN_CLI) +
             "' batch cases.csv --shard slurm",
         "SLURM_ARRAY_TASK_ID is not set"},
        {"power rsdt --n 10 -o x 100 15 50 10 0.6 70 50", "give it with --shard"},
        {"power rsdt --n 10 --shard 0/2 100 15 50 10 0.6 70 50", "I must be from 1 to N"},
        {"power-deficit --n 10 -o x 100 15 70", "give it with --shard"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        const TCliRun run = args.rfind("env ", 0) == 0 ? Shell(args) : Cli(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    }
}

// Shards of a power simulation merged print the single run's report and
// JSON: the counts of the runs add up exactly, whatever the split.
TEST_F(ShardCli, PowerShardsMergeIntoTheSingleRunsReport) {
    File("r.csv", "1,0.5,0.3\n0.5,1,0.2\n0.3,0.2,1\n");
    const std::vector<std::pair<std::string, int>> cases = {
        {"power rsdt --n 14 --runs 2000 --seed 7 100 15 50 10 0.6 70 50", 3},
        {"power rsdt --n 14 --runs 2000 --json --alternative less 100 15 50 10 0.6 70 50", 4},
        {"power bayesian-deficit --n 9 --runs 60 --iterations 300 100 15 75", 2},
        {"power bsdt-cov --n 12 --runs 20 --iterations 200 --covariate 10 2 11 "
         "--correlations r.csv 100 15 50 10 0.5 70 50",
         3},
        {"power deficit --n 12 100 15 70", 2}, // a closed form: nothing to split, same report
        // The entries' own spellings take --shard too.
        {"power-difference --test rsdt --n 14 --runs 900 100 15 50 10 0.6 70 50", 3},
        {"power-deficit --test bayesian-deficit --n 9 --runs 40 --iterations 300 100 15 75", 2},
    };
    for (const auto& [args, shards] : cases) {
        SCOPED_TRACE(args);
        const TCliRun single = Cli(args + " -j 2");
        ASSERT_EQ(single.Status, 0) << single.Err;
        const TCliRun merge = ShardAndMerge(args, shards, Path("merged"));
        EXPECT_EQ(merge.Status, 0) << merge.Err;
        ASSERT_FALSE(single.Out.empty());
        EXPECT_EQ(Read(Path("merged")), single.Out);
    }
}

// The scripts of tarvelin-cli slurm, run by hand as Slurm would run them
// (each task with its array variables, then the merge), give the single
// run's bytes; with a task's part removed the merge refuses.
TEST_F(ShardCli, SlurmScriptsRunByHandGiveTheSingleRun) {
    File("cases.csv", Cases(50));
    ASSERT_LE(Cli("batch cases.csv -o single.csv").Status, 1);
    const TCliRun written = Cli("slurm batch cases.csv --tasks 4 -o 'out dir/merged.csv' "
                             "--partition short --time 5 --mem 1G --cpus-per-task 2 -j 2");
    ASSERT_EQ(written.Status, 0) << written.Err;
    const std::string base = Path("out dir/merged.csv");
    const std::string array = Read(base + ".array.sh");
    for (const std::string line :
         {"#SBATCH --array=0-3\n", "#SBATCH --partition=short\n", "#SBATCH --time=5\n",
          "#SBATCH --mem=1G\n", "#SBATCH --cpus-per-task=2\n", "--shard slurm"})
        EXPECT_NE(array.find(line), std::string::npos) << line << " in\n" << array;
    for (int task = 3; task >= 0; --task) {
        const TCliRun run = Shell("SLURM_ARRAY_TASK_ID=" + std::to_string(task) +
                               " SLURM_ARRAY_TASK_COUNT=4 SLURM_ARRAY_TASK_MIN=0 "
                               "SLURM_ARRAY_TASK_MAX=3 bash '" + base + ".array.sh'");
        ASSERT_LE(run.Status, 1) << run.Err;
    }
    const TCliRun merge = Shell("bash '" + base + ".merge.sh'");
    EXPECT_EQ(merge.Status, 1) << merge.Err; // some rows carry an error, as in the single run
    EXPECT_TRUE(Read(base) == Read(Path("single.csv")));

    fs::remove(base);
    fs::remove(base + ".parts/part-2");
    const TCliRun refused = Shell("bash '" + base + ".merge.sh'");
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("part-2"), std::string::npos) << refused.Err;
    EXPECT_FALSE(fs::exists(base));
}

// What tarvelin-cli slurm refuses before it writes a script.
TEST_F(ShardCli, SlurmRefusesWhatTheTasksCouldNotRun) {
    File("cases.csv", Cases(4));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"slurm batch cases.csv -o out", "--tasks N"},
        {"slurm batch cases.csv --tasks 0 -o out", "--tasks takes a whole number"},
        {"slurm batch cases.csv --tasks 4", "-o OUT"},
        {"slurm batch cases.csv --tasks 4 -o out --shard 1/4", "leave --shard out"},
        {"slurm batch - --tasks 4 -o out", "not from standard input"},
        {"slurm batch cases.csv --tasks 4 -o out --partition 'a b'", "without blanks"},
        {"slurm deficit --tasks 4 -o out", "batch, power or study"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        const TCliRun run = Cli(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_FALSE(fs::exists(Path("out.array.sh")));
    }
}

} // namespace

namespace {

// A small grid of every kind of condition: closed-form p, an interval,
// Monte Carlo iterations inside each run.
const char* const StudyGrid = "test,n,r,effect,effect_x,effect_y,runs,iterations\n"
                              "deficit,8,,-1,,,97,\n"
                              "bayesian-deficit,6,,0,,,11,300\n"
                              "rsdt,12,0.5,,-1.5,0,120,\n"
                              "bsdt,9,0.3,,0,0,7,200\n"
                              "udt,5,-0.2,,1,0,50,\n";

class StudyShardCli : public TCliFixture {};

} // namespace

// The shards of a study merged give the bytes of one machine's run, in the
// report, JSON and CSV, with and without a seed, for shards more than a
// condition's runs; one machine's run is the same for any number of threads.
TEST_F(StudyShardCli, StudyShardsMergeIntoTheSingleRunsBytes) {
    File("grid.csv", StudyGrid);
    const std::vector<std::pair<std::string, int>> cases = {
        {"study --grid grid.csv", 3},
        {"study --grid grid.csv --json --seed 9", 4},
        {"study --grid=grid.csv --csv", 13},
    };
    for (const auto& [args, shards] : cases) {
        SCOPED_TRACE(args);
        const TCliRun single = Cli(args + " -j 1");
        ASSERT_EQ(single.Status, 0) << single.Err;
        EXPECT_EQ(Cli(args + " -j 3").Out, single.Out);
        std::string parts;
        for (int i = 1; i <= shards; ++i) {
            const std::string part = "part" + std::to_string(i);
            const TCliRun shard = Cli(args + " --shard " + std::to_string(i) + "/" +
                                      std::to_string(shards) + " -j 2 -o " + part);
            ASSERT_EQ(shard.Status, 0) << shard.Err;
            EXPECT_EQ(shard.Out, "");
            parts = " " + part + parts;
        }
        const TCliRun merge = Cli("merge" + parts);
        EXPECT_EQ(merge.Status, 0) << merge.Err;
        EXPECT_TRUE(merge.Out == single.Out) << merge.Out << "\nagainst\n" << single.Out;
    }
}

// The merge of a study refuses a missing or repeated part, a part of
// another run, a damaged one and a grid changed since the shards read it,
// each by its file's name, and writes nothing.
TEST_F(StudyShardCli, MergeRefusesPartsThatDoNotMakeTheStudy) {
    File("grid.csv", StudyGrid);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(Cli("study --grid grid.csv --shard " + std::to_string(i) + "/3 -o p" +
                      std::to_string(i))
                      .Status,
                  0);
    }
    ASSERT_EQ(Cli("study --grid grid.csv --seed 2 --shard 2/3 -o seeded2").Status, 0);
    ASSERT_LE(
        Cli("power rsdt --n 10 --runs 30 --shard 2/3 -o power2 100 15 50 10 0.6 70 50").Status, 1);
    std::string damaged = Read(Path("p3"));
    damaged.replace(damaged.rfind("32:") + 3, 1, "x");
    File("damaged3", damaged);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"p1 p3", "shard 2 of 3 is missing"},
        {"p1 p2 p2 p3", "p2 and p2 are both shard 2 of 3"},
        {"p1 seeded2 p3", "seeded2 is not a part of the same run as p1: its command differs"},
        {"p1 power2 p3", "power2 is not a part of the same run as p1: it is a part of a power"},
        {"p1 p2 damaged3", "damaged3: it is damaged"},
    };
    for (const auto& [parts, message] : cases) {
        SCOPED_TRACE(parts);
        const TCliRun run = Cli("merge " + parts + " -o out");
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_FALSE(fs::exists(Path("out")));
    }
    File("grid.csv", std::string(StudyGrid) + "deficit,5,,0,,,3,\n");
    const TCliRun changed = Cli("merge p1 p2 p3 -o out");
    EXPECT_EQ(changed.Status, 2);
    EXPECT_NE(changed.Err.find("grid.csv has changed since the shards read it"), std::string::npos)
        << changed.Err;
    EXPECT_FALSE(fs::exists(Path("out")));
}

// The scripts of tarvelin-cli slurm study, run by hand as Slurm would run
// them, give the single run's bytes.
TEST_F(StudyShardCli, SlurmStudyScriptsRunByHandGiveTheSingleRun) {
    File("grid.csv", StudyGrid);
    const TCliRun single = Cli("study --grid grid.csv --csv");
    ASSERT_EQ(single.Status, 0) << single.Err;
    const TCliRun written = Cli("slurm study --grid grid.csv --csv --tasks 4 -o out.csv -j 2");
    ASSERT_EQ(written.Status, 0) << written.Err;
    const std::string base = Path("out.csv");
    EXPECT_NE(Read(base + ".array.sh").find("#SBATCH --job-name=tarvelin-study\n"),
              std::string::npos);
    for (int task = 0; task < 4; ++task) {
        const TCliRun run = Shell("SLURM_ARRAY_TASK_ID=" + std::to_string(task) +
                                  " SLURM_ARRAY_TASK_COUNT=4 SLURM_ARRAY_TASK_MIN=0 "
                                  "SLURM_ARRAY_TASK_MAX=3 bash '" +
                                  base + ".array.sh'");
        ASSERT_EQ(run.Status, 0) << run.Err;
    }
    const TCliRun merge = Shell("bash '" + base + ".merge.sh'");
    EXPECT_EQ(merge.Status, 0) << merge.Err;
    EXPECT_TRUE(Read(base) == single.Out);
}
