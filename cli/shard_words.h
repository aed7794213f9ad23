// The words of a run that may be split into shards (power, study): --shard,
// -o (--output) and, for a search by rounds, --after, taken out of the
// command's words before the catalogue reads the rest.
#pragma once

#include <string>
#include <vector>

struct TShardWords {
    std::string Shard;
    std::string Output;
    bool OutputGiven = false;
    std::string After;   // a search's round: the state of the rounds before
    std::string Missing; // a word of these given last, without its value
};

// Whether words[i] is --shard, -o, --output or --after, alone or with
// "=VALUE"; if so, records it in shard and moves i past its value.
bool TakeShardWord(const std::vector<std::string>& words, std::size_t& i, TShardWords& shard);

// An entry's command (argv[0] the entry's name) with the shard's words taken
// into shard and -j spelled --threads, as batch and power spell it; nothing
// after "--" is taken. help: --help or -h was among the options.
std::vector<std::string> EntryWordsWithoutShard(int argc, char** argv, TShardWords& shard,
                                                bool& help);
