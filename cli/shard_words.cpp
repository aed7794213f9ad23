/*
 * Takes the sharding words out of a command line and leaves the other words in their order. A
 * successful take leaves i on the last word used, so the caller's loop must still step once.
 */
#include "cli/shard_words.h"

namespace {

// Whether words[i] is --after, alone or with "=VALUE"; if so, records it in
// shard and moves i past its value.
bool TakeAfterWord(const std::vector<std::string>& words, std::size_t& i, TShardWords& shard) {
    if (words[i].rfind("--after=", 0) == 0) {
        shard.After = words[i].substr(8);
        return true;
    }
    if (words[i] != "--after")
        return false;
    if (i + 1 < words.size())
        shard.After = words[i + 1];
    else
        shard.Missing = words[i];
    // Done without a value too: i then stands past the end, and Missing holds the word for the
    // caller to report.
    ++i;
    return true;
}

} // namespace

bool TakeShardWord(const std::vector<std::string>& words, std::size_t& i, TShardWords& shard) {
    if (TakeAfterWord(words, i, shard))
        return true;
    // Cut at the first "=", so "--output=a=b" gives the value "a=b". The short -o has no such form
    // here.
    const std::string word = words[i].substr(0, words[i].find('='));
    if (word != words[i] && (word == "--shard" || word == "--output")) {
        (word == "--shard" ? shard.Shard : shard.Output) = words[i].substr(word.size() + 1);
        shard.OutputGiven = shard.OutputGiven || word == "--output";
        return true;
    }
    if (words[i] == "--shard" || words[i] == "-o" || words[i] == "--output") {
        if (i + 1 < words.size()) {
            (words[i] == "--shard" ? shard.Shard : shard.Output) = words[i + 1];
            // Kept apart from Output so that an empty name that was given differs from none.
            shard.OutputGiven = shard.OutputGiven || words[i] != "--shard";
        } else {
            shard.Missing = words[i];
        }
        ++i;
        return true;
    }
    return false;
}

std::vector<std::string> EntryWordsWithoutShard(int argc, char** argv, TShardWords& shard,
                                                bool& help) {
    const std::vector<std::string> words(argv, argv + argc);
    std::vector<std::string> args = {words.front()};
    help = false;
    bool values_only = false; // after "--"
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!values_only) {
            // The separator itself is still copied to args, so the entry sees where its values
            // begin.
            if (words[i] == "--") {
                values_only = true;
            } else if (TakeShardWord(words, i, shard)) {
                continue;
            } else if (words[i] == "-j") {
                args.emplace_back("--threads");
                continue;
            }
            help = help || words[i] == "--help" || words[i] == "-h";
        }
        args.push_back(words[i]);
    }
    return args;
}
