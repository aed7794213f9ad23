// Which shard of a run this process does: "--shard I/N" (I from 1 to N), or
// "--shard slurm", which takes I and N from the job array Slurm started the
// task in: I = SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1 and
// N = SLURM_ARRAY_TASK_COUNT (so "--array=0-3" and "--array=1-4" both give
// shards 1/4 .. 4/4). An array with a step or gaps is refused
// (SLURM_ARRAY_TASK_MAX shows it), as its tasks are not shards 1 .. N.
//
// Shard I of N does the rows (of a batch) or the runs (of a simulation)
// whose index, counted from 0, leaves I - 1 when divided by N.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TShardChoice {
    std::int64_t Index = 1; // 1 .. Count
    std::int64_t Count = 1;
};

inline constexpr std::int64_t MaxShards = 100'000;

// Reads the text of --shard; environment looks a variable up (nullptr when
// unset). False with a message in the user's terms when the text or the
// variables are wrong or missing.
bool ParseShardChoice(const std::string& text,
                    const std::function<const char*(const char*)>& environment, TShardChoice& choice,
                    std::string& error);
