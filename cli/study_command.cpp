#include "cli/study_command.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/catalogue_command.h"
#include "cli/shard_choice.h"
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
    std::vector<std::string> words(argv, argv + argc);
    std::vector<std::string> args = {words.front()};
    std::string shard, output;
    bool output_given = false;
    bool help = false;
    bool values_only = false; // after "--"
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!values_only) {
            const std::string name = word.substr(0, word.find('='));
            if (word == "--") {
                values_only = true;
            } else if (name != word && (name == "--shard" || name == "--output")) {
                (name == "--shard" ? shard : output) = word.substr(name.size() + 1);
                output_given = output_given || name == "--output";
                continue;
            } else if (word == "--shard" || word == "-o" || word == "--output") {
                if (i + 1 >= words.size())
                    return Usage(word + " needs a value");
                (word == "--shard" ? shard : output) = words[++i];
                output_given = output_given || word != "--shard";
                continue;
            } else if (word == "-j") { // as batch and power spell --threads N
                args.emplace_back("--threads");
                continue;
            }
            help = help || word == "--help" || word == "-h";
        }
        args.push_back(word);
    }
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
    std::vector<char*> new_argv;
    for (std::string& arg : args)
        new_argv.push_back(arg.data());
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
