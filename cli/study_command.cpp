/*
 * Splits one study command line into shard words and the entry's own options, then picks a path.
 * With a shard, RunStudyShard writes a part file; without one, RunCatalogueCommand runs the whole
 * study. A help request takes the second path even beside a shard, and refused words end with
 * status 2.
 */
#include "cli/study_command.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/catalogue_command.h"
#include "cli/shard_choice.h"
#include "cli/shard_words.h"
#include "cli/study_part.h"

namespace {

constexpr int ExitBadInput = 2;

int Usage(const std::string& message) {
    std::cerr << "tarvelin-cli study: " << message
              << "\nRun tarvelin-cli study --help for more information.\n";
    return ExitBadInput;
}

} // namespace

int RunStudyEntry(const TAnalysisEntry& entry, int argc, char** argv) {
    TShardWords shard_words;
    bool help = false;
    std::vector<std::string> args = EntryWordsWithoutShard(argc, argv, shard_words, help);
    if (!shard_words.Missing.empty())
        return Usage(shard_words.Missing + " needs a value");
    if (!shard_words.After.empty())
        return Usage("--after STATE continues a search for the smallest n by rounds; a study "
                     "is split in one go");
    const std::string& shard = shard_words.Shard;
    const std::string& output = shard_words.Output;
    const bool output_given = shard_words.OutputGiven;
    // Tested before help is looked at, so -o without --shard is refused in a help request too.
    if (shard.empty() && output_given)
        return Usage("-o names the part file of a shard: give it with --shard");
    if (!shard.empty() && !help) {
        TShardChoice choice;
        std::string error;
        if (!ParseShardChoice(
                shard, [](const char* name) { return std::getenv(name); }, choice, error))
            return Usage(error);
        return RunStudyShard(entry, args, choice, output);
    }
    // The pointers lead into the strings of args, so args must stay alive and unchanged until the
    // call returns.
    std::vector<char*> new_argv;
    for (std::string& arg : args)
        new_argv.push_back(arg.data());
    // By the argv convention a null pointer follows the last argument and is not counted, hence
    // args.size() as argc.
    new_argv.push_back(nullptr);
    const int status =
        RunCatalogueCommand(entry, static_cast<int>(args.size()), new_argv.data(), entry.Name);
    if (status == 0 && help) {
        std::cout << "\n-j N: --threads N.\n--shard I/N (or slurm) -o PART: only shard I of N "
                     "of every condition's runs (runs I, I+N, ...), written as a part file for "
                     "tarvelin-cli merge, which writes the bytes of the whole study.\n";
    }
    return status;
}
