/*
 * Runs a catalogue entry either whole or as one shard of its simulated runs. RunEntryCommand sends
 * an entry that does not split straight to RunCatalogueCommand; for the others it takes the
 * shard's words out of the arguments and hands both to RunSplitEntry, which checks that those
 * words fit together. With a shard and no request for help, RunShard chooses between a search
 * round and a plain simulation shard, and gives either one RunEntryWithShare as the way to run the
 * entry. Otherwise the whole entry runs through RunCatalogueCommand.
 */
#include "cli/entry_command.h"

#include <cstdlib>
#include <iostream>

#include "cli/catalogue_command.h"
#include "cli/entry_with_share.h"
#include "distributed/exit_status.h"
#include "distributed/search_round.h"
#include "distributed/shard_choice.h"
#include "distributed/simulation_shard.h"
#include "file_io/same_file.h"

namespace {

// The part file a shard writes: -o's file, or "" for standard output (-o -,
// or no -o).
std::string PartOutput(const TShardWords& shard) {
    return shard.Output == "-" ? std::string() : shard.Output;
}


int Usage(const std::string& message, const std::string& command) {
    std::cerr << "tarvelin-cli " << command << ": " << message << "\nRun tarvelin-cli " << command
              << " --help for more information.\n";
    return ExitBadInput;
}

// Whether the power command args asks for the smallest n (--sample-size).
bool AsksForSearch(const std::vector<std::string>& args) {
    for (const std::string& word : args) {
        // Words after "--" are values, so a --sample-size there does not ask for a search.
        if (word == "--")
            break;
        // The prefix tested ends in "=", so a longer option name that merely begins the same does
        // not match.
        if (word == "--sample-size" || word.rfind("--sample-size=", 0) == 0)
            return true;
    }
    return false;
}

// The files args reads: the values of the entry's matrix options and of
// --controls, and a round's state.
std::vector<std::string> InputFiles(const TAnalysisEntry& entry,
                                    const std::vector<std::string>& args,
                                    const TShardWords& shard) {
    std::vector<std::string> options;
    for (const TCatalogueMatrix& matrix : entry.Matrices)
        options.push_back("--" + matrix.Key);
    if (TakesControlData(entry))
        options.emplace_back("--controls");
    std::vector<std::string> files;
    // Both spellings count: "--controls c.csv" gives the next word, and "--controls=c.csv" gives
    // what follows the "=" (10 characters of option plus 1, so from index 11). An option that is
    // the last word has no value and adds nothing.
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        for (const std::string& option : options) {
            if (args[i] == option && i + 1 < args.size())
                files.push_back(args[i + 1]);
            else if (args[i].rfind(option + "=", 0) == 0)
                files.push_back(args[i].substr(option.size() + 1));
        }
    }
    if (!shard.After.empty())
        files.push_back(shard.After);
    return files;
}

// The shard of args (a power simulation, a round of its search, or a
// study) as choice.
int RunShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
             const TShardChoice& choice, const TShardWords& shard, const std::string& command) {
    // The part must not replace what the shards read.
    const std::vector<std::string> inputs = InputFiles(entry, args, shard);
    if (const std::string* input = InputAtOutput(shard.Output, inputs))
        return Usage("-o " + shard.Output + " is the input " + *input +
                         ", which the part would replace: write the part to another file",
                     command);
    if (entry.Split == TRunSplit::Power && AsksForSearch(args))
        return RunSearchRound(entry, args, choice, shard.After, PartOutput(shard), RunEntryWithShare);
    // Reached only when no search is asked for, so a state given here has no round to continue.
    if (!shard.After.empty())
        return Usage(
            "--after STATE continues a search for the smallest n (--power P) by "
            "rounds; " +
                std::string(entry.Split == TRunSplit::Study ? "a study" : "the power at one n") +
                " is split in one go",
            command);
    return RunSimulationShard(entry, args, choice, PartOutput(shard), RunEntryWithShare);
}

const char* ShardHelp(TRunSplit split) {
    return split == TRunSplit::Study
               ? "\n-j N: --threads N.\n--shard I/N (or slurm) -o PART: only shard I of N of "
                 "every condition's runs (runs I, I+N, ...), written as a part file for "
                 "tarvelin-cli merge, which writes the bytes of the whole study.\n"
               : "\n--shard I/N (or slurm) -o PART: only shard I of N of the simulated runs "
                 "(runs I, I+N, ...), written as a part file for tarvelin-cli merge. A search "
                 "for the smallest n (--sample-size) goes by rounds: --after STATE, the "
                 "state the merge of the round before wrote (none in the first round).\n";
}

} // namespace

int RunEntryCommand(const TAnalysisEntry& entry, int argc, char** argv) {
    if (entry.Split == TRunSplit::None)
        return RunCatalogueCommand(entry, argc, argv);
    TShardWords shard;
    bool help = false;
    std::vector<std::string> args = EntryWordsWithoutShard(argc, argv, shard, help);
    return RunSplitEntry(entry, std::move(args), shard, help, entry.Name);
}

int RunSplitEntry(const TAnalysisEntry& entry, std::vector<std::string> args,
                  const TShardWords& shard, bool help, const std::string& command) {
    // Comes before the checks below, which take an empty string to mean that the option was not
    // given.
    if (!shard.Missing.empty())
        return Usage(shard.Missing + " needs a value", command);
    if (shard.Shard.empty() && shard.OutputGiven)
        return Usage("-o names the part file of a shard: give it with --shard", command);
    // When help is asked for, the shard's text is not even parsed: control falls through to the
    // ordinary run below, where the entry's own options handle the help.
    if (!shard.Shard.empty() && !help) {
        TShardChoice choice;
        std::string error;
        // The environment goes in as a lookup function; getenv gives null for a variable that is
        // not set.
        if (!ParseShardChoice(
                shard.Shard, [](const char* name) { return std::getenv(name); }, choice, error))
            return Usage(error, command);
        return RunShard(entry, args, choice, shard, command);
    }
    if (!shard.After.empty() && !help)
        return Usage("--after STATE names the state a round of a sharded search follows: give "
                     "it with --shard",
                     command);
    // The pointers lead into the strings of args, this function's own copy, so args must not
    // change or go away before the call returns. The closing null matches main's argv and is not
    // counted: three words make four pointers and an argc of 3.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    TCommandShare share;
    share.HelpNote = ShardHelp(entry.Split);
    return RunCatalogueCommand(entry, static_cast<int>(args.size()), argv.data(), command, share);
}
