/*
 * Turns the text of --shard into a 1-based index and a count. The word slurm takes them from the
 * job array's variables through the caller's lookup; any other text must be two whole numbers
 * around a slash. Both ways parse digits with SmallWhole and end with 1 <= Index <= Count. The
 * slurm way fills choice before its last check, so choice means something only when the result is
 * true.
 */
#include "distributed/shard_choice.h"

namespace {

// A whole number from 0 to MaxShards written in decimal digits only.
bool SmallWhole(const std::string& text, std::int64_t& value) {
    // The length is capped before the conversion, so stoll cannot overflow: "0000004" gives 4,
    // while "", "-1" and "12345678" stop here.
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoll(text);
    return value <= MaxShards;
}

} // namespace

bool ParseShardChoice(const std::string& text,
                    const std::function<const char*(const char*)>& environment, TShardChoice& choice,
                    std::string& error) {
    if (text == "slurm") {
        std::int64_t values[3] = {};
        const char* names[3] = {"SLURM_ARRAY_TASK_ID", "SLURM_ARRAY_TASK_COUNT",
                                "SLURM_ARRAY_TASK_MIN"};
        for (int i = 0; i < 3; ++i) {
            const char* value = environment(names[i]);
            if (value == nullptr || *value == '\0') {
                error = std::string("--shard slurm: ") + names[i] +
                        " is not set; run the command as a task of a Slurm job array "
                        "(sbatch --array), or give --shard I/N";
                return false;
            }
            if (!SmallWhole(value, values[i])) {
                error = std::string("--shard slurm: ") + names[i] + " is \"" + value +
                        "\", not a whole number from 0 to " + std::to_string(MaxShards);
                return false;
            }
        }
        // Taking the minimum away makes the shard independent of where the array starts: task 7 of
        // --array=5-8 is 7 - 5 + 1 = 3 of 4.
        choice.Index = values[0] - values[2] + 1;
        choice.Count = values[1];
        // An array with a step or gaps (--array=0-6:2, --array=1,4) has
        // fewer tasks than its span; Slurm sets the largest task's number.
        std::int64_t largest = values[2] + values[1] - 1;
        const char* max = environment("SLURM_ARRAY_TASK_MAX");
        // --array=0-6:2 has 4 tasks from 0, so a contiguous array would end at 3, but the maximum
        // is 6 and it is refused. Without the variable only the range checks below apply.
        const bool spans = max == nullptr || (SmallWhole(max, largest) &&
                                              largest == values[2] + values[1] - 1);
        if (!spans || choice.Count < 1 || choice.Index < 1 || choice.Index > choice.Count) {
            error = "--shard slurm: task " + std::to_string(values[0]) + " of an array of " +
                    std::to_string(values[1]) + " from " + std::to_string(values[2]) +
                    " is not one shard of a contiguous array; give the array as --array=0-" +
                    std::to_string(values[1] > 0 ? values[1] - 1 : 0) + " without a step";
            return false;
        }
        return true;
    }
    // The split is at the first slash; in "2/4/8" the count would be "4/8", which SmallWhole
    // refuses.
    const std::size_t slash = text.find('/');
    std::int64_t index = 0, count = 0;
    if (slash == std::string::npos || !SmallWhole(text.substr(0, slash), index) ||
        !SmallWhole(text.substr(slash + 1), count)) {
        error = "--shard takes I/N (shard I of N, e.g. 2/4, N at most " +
                std::to_string(MaxShards) + ") or slurm; \"" + text + "\" is neither";
        return false;
    }
    if (count < 1 || index < 1 || index > count) {
        error = "--shard " + text + ": I must be from 1 to N";
        return false;
    }
    choice.Index = index;
    choice.Count = count;
    return true;
}
