// Which shard a process does: --shard I/N and --shard slurm.
#include <gtest/gtest.h>

#include <map>

#include "distributed/shard_choice.h"

namespace {

// Runs ParseShardChoice over a table of shard texts and made-up environments, and checks either
// the shard it yields or the message it refuses with. Each row brings its own variables, handed
// over through a lookup function, so the real process environment is not consulted by the test's
// lookup. One loop serves both outcomes, with Accepted choosing which of the row's remaining
// fields are compared.
struct TCase {
    std::string Text;
    std::map<std::string, std::string> Environment;
    bool Accepted;
    // Compared only when Accepted is true; refused rows fill them with 0.
    std::int64_t Index, Count;
    std::string MessagePart; // a part of the refusal's message
};

TEST(ShardChoice, ReadsShardsAndRefusesWhatIsNotOne) {
    const std::map<std::string, std::string> none;
    // For an array task the expected index is ID - MIN + 1: ID 12 with MIN 10 gives shard 3 of 3.
    // MAX may be absent, but ID 6 with MIN 0 would then be shard 7 of 4, so it is refused.
    const std::vector<TCase> cases = {
        {"1/1", none, true, 1, 1, ""},
        {"3/4", none, true, 3, 4, ""},
        {"100000/100000", none, true, 100000, 100000, ""},
        {"0/4", none, false, 0, 0, "I must be from 1 to N"},
        {"5/4", none, false, 0, 0, "I must be from 1 to N"},
        {"1/0", none, false, 0, 0, "I must be from 1 to N"},
        {"1/100001", none, false, 0, 0, "I/N"},
        {"-1/4", none, false, 0, 0, "I/N"},
        {"1/4/2", none, false, 0, 0, "I/N"},
        {"1", none, false, 0, 0, "I/N"},
        {"a/b", none, false, 0, 0, "I/N"},
        {"", none, false, 0, 0, "I/N"},
        {" 1/4", none, false, 0, 0, "I/N"},
        // An array from 0 and one from 1 give the same shards.
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_COUNT", "4"},
          {"SLURM_ARRAY_TASK_MIN", "0"}},
         true, 1, 4, ""},
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"},
          {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_MAX", "4"}},
         true, 4, 4, ""},
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "12"}, {"SLURM_ARRAY_TASK_COUNT", "3"},
          {"SLURM_ARRAY_TASK_MIN", "10"}, {"SLURM_ARRAY_TASK_MAX", "12"}},
         true, 3, 3, ""},
        {"slurm", none, false, 0, 0, "SLURM_ARRAY_TASK_ID is not set"},
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_MIN", "0"}},
         false, 0, 0, "SLURM_ARRAY_TASK_COUNT is not set"},
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_COUNT", "4"}},
         false, 0, 0, "SLURM_ARRAY_TASK_MIN is not set"},
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_COUNT", "4"},
          {"SLURM_ARRAY_TASK_MIN", "0"}},
         false, 0, 0, "not a whole number"},
        // --array=0-6:2: four tasks spread over seven numbers.
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "4"},
          {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_MAX", "6"}},
         false, 0, 0, "contiguous"},
        {"slurm",
         {{"SLURM_ARRAY_TASK_ID", "6"}, {"SLURM_ARRAY_TASK_COUNT", "4"},
          {"SLURM_ARRAY_TASK_MIN", "0"}},
         false, 0, 0, "contiguous"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text + " with " + std::to_string(c.Environment.size()) + " variables");
        // A variable missing from the row gives a null pointer, as getenv does for an unset one.
        // The returned pointers point into the row's map, which outlives the call.
        const auto environment = [&c](const char* name) -> const char* {
            const auto found = c.Environment.find(name);
            return found == c.Environment.end() ? nullptr : found->second.c_str();
        };
        // Fresh for each row, so a message left by an earlier refusal cannot satisfy a later
        // check.
        TShardChoice choice;
        std::string error;
        // A mismatch here ends the whole test, so the rows after it are not tried.
        ASSERT_EQ(ParseShardChoice(c.Text, environment, choice, error), c.Accepted) << error;
        if (c.Accepted) {
            EXPECT_EQ(choice.Index, c.Index);
            EXPECT_EQ(choice.Count, c.Count);
        } else {
            EXPECT_NE(error.find(c.MessagePart), std::string::npos) << error;
        }
    }
}

} // namespace
