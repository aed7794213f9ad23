// The search for the smallest n run by rounds as a user runs it: each
// round's shards after the state of the round before, merged until the
// merge ends the search in one machine's report; the refusals of states and
// parts of another search or round; and the chain of tarvelin-cli slurm run
// by hand, each merge submitting the next round to an sbatch that only
// records what it was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

class SearchRoundCli : public TCliFixture {
protected:
    // The parts of round `round` of args in `shards` shards, run last shard
    // first with varying -j; "after" the state of the round before ("" for
    // the first). Returns the parts' names quoted for the shell.
    std::string Round(const std::string& args, int shards, int round, const std::string& after) {
        std::string parts;
        for (int i = shards; i >= 1; --i) {
            const std::string part =
                Path("round" + std::to_string(round) + "-part" + std::to_string(i));
            const TCliRun shard =
                Cli(args + " --shard " + std::to_string(i) + "/" + std::to_string(shards) + " -j " +
                    std::to_string(1 + i % 2) + (after.empty() ? "" : " --after '" + after + "'") +
                    " -o '" + part + "'");
            EXPECT_EQ(shard.Status, 0) << shard.Err;
            EXPECT_EQ(shard.Out, "");
            parts += " '" + part + "'";
        }
        return parts;
    }

    struct TRounds {
        TCliRun Last; // the merge that ended the search
        int Count = 0;
    };
    // Every round of args, each merged, until a merge does not ask for
    // another; the result in `merged`.
    TRounds Search(const std::string& args, int shards, const std::string& merged) {
        TRounds rounds;
        std::string state;
        for (int round = 1; round <= 40; ++round) {
            const std::string parts = Round(args, shards, round, state);
            state = Path("state" + std::to_string(round));
            rounds.Last = Cli("merge" + parts + " -o '" + state + "'");
            rounds.Count = round;
            if (rounds.Last.Status != 3)
                break;
            EXPECT_NE(rounds.Last.Err.find("another round is needed"), std::string::npos)
                << rounds.Last.Err;
        }
        fs::rename(state, merged);
        return rounds;
    }

    // The number of n's a search's report lists as tried.
    static int TriedInReport(const std::string& report) {
        std::istringstream lines(report);
        int tried = 0;
        for (std::string line; std::getline(lines, line);)
            tried += line.rfind("  n = ", 0) == 0 ? 1 : 0;
        return tried;
    }
};

// Rounds of 3 shards, merged each round, end in the single search's report
// or JSON and its exit status: a round for each n the search tries when it
// simulates, one round for a closed form or a target out of reach, which try
// no simulated n.
TEST_F(SearchRoundCli, RoundsEndInTheSingleSearchsBytes) {
    struct TCase {
        std::string args;
        bool rounds_per_n; // a round per n tried (a report of a simulation)
    };
    const std::vector<TCase> cases = {
        {"power rsdt --power 0.6 --runs 300 --seed 5 100 15 50 10 0.6 70 50", true},
        {"power rsdt --power 0.5 --runs 200 --json --alternative less 100 15 50 10 0.6 70 50",
         false},
        {"power bayesian-deficit --power 0.5 --runs 40 --iterations 200 100 15 75", true},
        {"power-difference --test rsdt --sample-size --power 0.55 --runs 150 100 15 50 10 0.6 70 "
         "50",
         true},
        {"power deficit --power 0.6 100 15 70", false}, // closed form: nothing to split
        {"power rsdt --power 0.99 --runs 100 100 15 50 10 0.6 70 50", false}, // out of reach
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.args);
        const TCliRun single = Cli(c.args + " -j 2");
        ASSERT_EQ(single.Status, 0) << single.Err;
        ASSERT_FALSE(single.Out.empty());
        const TRounds rounds = Search(c.args, 3, Path("merged"));
        EXPECT_EQ(rounds.Last.Status, single.Status) << rounds.Last.Err;
        EXPECT_EQ(Read(Path("merged")), single.Out);
        if (c.rounds_per_n) {
            EXPECT_EQ(rounds.Count, TriedInReport(single.Out));
        } else if (c.args.find("--json") == std::string::npos) {
            EXPECT_EQ(rounds.Count, 1);
        }
    }
}

// A round follows only a state of its own search, and a merge takes the
// parts of one round, each shard once.
TEST_F(SearchRoundCli, StatesAndPartsOfAnotherSearchOrRoundAreRefusedByName) {
    const std::string args = "power rsdt --power 0.6 --runs 90 --seed 2 100 15 50 10 0.6 70 50";
    const std::string other = "power rsdt --power 0.6 --runs 90 --seed 3 100 15 50 10 0.6 70 50";
    const std::string round1 = Round(args, 3, 1, "");
    ASSERT_EQ(Cli("merge" + round1 + " -o state1").Status, 3);
    const std::string round2 = Round(args, 3, 2, Path("state1"));
    const std::string part1 = Path("round1-part1"), part2 = Path("round1-part2"),
                      part3 = Path("round1-part3"), next1 = Path("round2-part1");

    const std::vector<std::pair<std::string, std::string>> cases = {
        // A state of another command, of another count of shards, not a state.
        {other + " --shard 1/3 --after state1 -o x", "state1 is not the state of this search: "
                                                     "its command differs"},
        {args + " --shard 1/2 --after state1 -o x", "one of 3 shards, not of 2"},
        {args + " --shard 1/3 --after '" + part1 + "' -o x", "is not the state of a search"},
        {args + " --shard 1/3 --after missing-state -o x", "missing-state"},
        // --after belongs to a round of a sharded search.
        {args + " --after state1", "give it with --shard"},
        {"power rsdt --n 10 --shard 1/3 --after state1 -o x 100 15 50 10 0.6 70 50",
         "the power at one n"},
        // A part missing, given twice, of another round; a state given to merge.
        {"merge '" + part1 + "' '" + part3 + "'", "shard 2 of 3 is missing"},
        {"merge '" + part1 + "' '" + part2 + "' '" + part2 + "' '" + part3 + "'",
         "are both shard 2 of 3"},
        {"merge '" + part1 + "' '" + Path("round2-part2") + "' '" + Path("round2-part3") + "'",
         "round2-part2: it is a part of round 2, " + part1 + " of round 1"},
        {"merge '" + next1 + "' state1", "state1: it is the state of a search between rounds"},
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(command);
        const TCliRun run = Cli(command);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_FALSE(fs::exists(Path("x")));
    }
    // Round 2's own parts still merge.
    EXPECT_EQ(Cli("merge" + round2 + " -o state2").Status, 3);
}

// The scripts of tarvelin-cli slurm power --power, run by hand as Slurm
// would run them: each round's tasks with their array variables, then its
// merge, which submits the next round to sbatch (here a script that records
// its arguments and prints a job id) until the search ends and OUT holds the
// single search's bytes; every round's submission is in OUT.merge.log.
TEST_F(SearchRoundCli, SlurmChainRunByHandGivesTheSingleSearch) {
    const std::string args =
        "power bayesian-deficit --power 0.5 --runs 30 --iterations 200 100 15 75";
    const TCliRun single = Cli(args);
    ASSERT_EQ(single.Status, 0) << single.Err;
    fs::create_directories(Path("bin"));
    File("bin/sbatch", "#!/bin/sh\n"
                       "echo \"$@\" >>\"$SBATCH_CALLS\"\n"
                       "echo \"$((100 + $(wc -l <\"$SBATCH_CALLS\")));cluster\"\n");
    fs::permissions(Path("bin/sbatch"), fs::perms::owner_exec, fs::perm_options::add);
    const std::string env =
        "PATH='" + Path("bin") + "':\"$PATH\" SBATCH_CALLS='" + Path("calls") + "' ";

    const TCliRun dry = Cli("slurm " + args + " --tasks 3 -o 'out dir/n.txt'");
    ASSERT_EQ(dry.Status, 0) << dry.Err;
    EXPECT_NE(dry.Out.find("Submit round 1 with"), std::string::npos) << dry.Out;
    EXPECT_FALSE(fs::exists(Path("calls")));

    const TCliRun submitted = Shell(env + "'" + std::string(TARVELIN_CLI) + "' slurm " + args +
                                    " --tasks 3 -j 2 -o 'out dir/n.txt' --submit");
    ASSERT_EQ(submitted.Status, 0) << submitted.Err;
    EXPECT_NE(submitted.Out.find("array job 101 (3 tasks, round 1)"), std::string::npos)
        << submitted.Out;
    const std::string base = Path("out dir/n.txt");
    int rounds = 0;
    for (int round = 1; round <= 40 && !fs::exists(base); ++round) {
        // The last submission is the merge of the round to run.
        std::ifstream calls(Path("calls"));
        std::string line, last;
        while (std::getline(calls, line))
            last = line;
        ASSERT_EQ(last.substr(last.rfind(' ') + 1), std::to_string(round)) << last;
        for (int task = 2; task >= 0; --task) {
            const TCliRun run =
                Shell("SLURM_ARRAY_TASK_ID=" + std::to_string(task) +
                      " SLURM_ARRAY_TASK_COUNT=3 SLURM_ARRAY_TASK_MIN=0 SLURM_ARRAY_TASK_MAX=2 "
                      "bash '" +
                      base + ".array.sh' " + std::to_string(round));
            ASSERT_EQ(run.Status, 0) << run.Err;
        }
        const TCliRun merge = Shell("{ " + env + "bash '" + base + ".merge.sh' " +
                                    std::to_string(round) + " >>'" + base + ".merge.log' 2>&1; }");
        ASSERT_EQ(merge.Status, 0) << Read(base + ".merge.log");
        rounds = round;
    }
    EXPECT_EQ(Read(base), single.Out);
    EXPECT_EQ(rounds, TriedInReport(single.Out));
    const std::string log = Read(base + ".merge.log");
    for (int round = 1; round <= rounds; ++round) {
        EXPECT_NE(log.find("round " + std::to_string(round) + ": array job"), std::string::npos)
            << round << " in\n"
            << log;
    }
    EXPECT_NE(log.find("round " + std::to_string(rounds) + " ended the search"), std::string::npos)
        << log;
}

} // namespace
