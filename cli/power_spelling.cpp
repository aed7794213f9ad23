#include "power_spelling.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "catalogue_command.h"
#include "option_split.h"
#include "power_part.h"
#include "shard_choice.h"

namespace {

constexpr int ExitBadInput = 2;
const std::string Prefix = "tarvelin-cli power: ";
const char* const TestList =
    "deficit, bayesian-deficit, deficit-cov (power-deficit) or udt, rsdt, bsdt, bsdt-cov "
    "(power-difference)";

int Usage(const std::string& message) {
    std::cerr << Prefix << message << "\nRun tarvelin-cli power --help for more information.\n";
    return ExitBadInput;
}

// The option words of both power entries with the values each takes.
std::map<std::string, int> Arity() {
    std::map<std::string, int> arity = {{"-j", 1},      {"--json", 0},   {"--help", 0},
                                        {"-h", 0},      {"--shard", 1},  {"-o", 1},
                                        {"--output", 1}, {"--standard-prior", 0}};
    for (const char* name : {"power-deficit", "power-difference"}) {
        const TAnalysisEntry* entry = FindAnalysis(name);
        for (const TCatalogueOption& option : entry->Options) {
            arity["--" + option.Key] = option.Kind == TOptionKind::Flag ? 0 : 1;
        }
        for (const TCatalogueGroup& group : entry->Groups) {
            arity["--" + group.Key] = static_cast<int>(group.Fields.size());
        }
        for (const TCatalogueMatrix& matrix : entry->Matrices) {
            arity["--" + matrix.Key] = 1;
        }
    }
    return arity;
}

// The power entry whose test option offers test; nullptr when none does.
const TAnalysisEntry* PowerEntryOfTest(const std::string& test) {
    for (const char* name : {"power-deficit", "power-difference"}) {
        const TAnalysisEntry* entry = FindAnalysis(name);
        for (const TCatalogueOption& option : entry->Options) {
            for (const TOptionChoice& choice : option.Choices) {
                if (option.Key == "test" && choice.Value == test) {
                    return entry;
                }
            }
        }
    }
    return nullptr;
}

} // namespace

int RunPowerSpelling(int argc, char** argv) {
    std::vector<std::string> options, values;
    std::string error;
    if (!SplitOptionsAndValues(argc, argv, Arity(), options, values, error)) {
        return Usage(error);
    }
    if (values.empty()) {
        for (const std::string& option : options) {
            if (option == "--help" || option == "-h") {
                std::cout << "Power and sample size of a single-case test:\n"
                             "  tarvelin-cli power TEST [OPTIONS] VALUES\n"
                             "is a spelling of tarvelin-cli power-deficit --test TEST (TEST "
                             "deficit, bayesian-deficit or deficit-cov) and of\n"
                             "tarvelin-cli power-difference --test TEST (udt, rsdt, bsdt or "
                             "bsdt-cov); --power P stands for --sample-size --power P and -j N "
                             "for --threads N.\n"
                             "--shard I/N (or slurm) -o PART: only shard I of N of the simulated "
                             "runs (runs I, I+N, ...), written as a part file for tarvelin-cli "
                             "merge; the power at one n only.\n"
                             "tarvelin-cli power-deficit --help and tarvelin-cli "
                             "power-difference --help tell the options.\n\n"
                             "Examples:\n"
                             "  tarvelin-cli power deficit --n 16 100 15 70\n"
                             "  tarvelin-cli power deficit --power 0.6 100 15 70\n"
                             "  tarvelin-cli power bsdt --n 20 -j 2 100 15 50 10 0.6 70 50\n";
                return 0;
            }
        }
        return Usage(std::string("name the test: ") + TestList);
    }
    const std::string test = values.front();
    const TAnalysisEntry* entry = PowerEntryOfTest(test);
    if (entry == nullptr) {
        return Usage("unknown test \"" + test + "\"; the tests are " + TestList);
    }

    std::vector<std::string> args = {entry->Name, "--test", test};
    bool at_n = false;
    bool search = false;
    std::string shard_text;
    std::string output_file;
    bool output_given = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The shard and its part file's name; see power_part.h.
        const std::string word = options[i].substr(0, options[i].find('='));
        if (word != options[i] && (word == "--shard" || word == "--output")) {
            (word == "--shard" ? shard_text : output_file) = options[i].substr(word.size() + 1);
            output_given = output_given || word == "--output";
            continue;
        }
        if (options[i] == "--shard" || options[i] == "-o" || options[i] == "--output") {
            if (i + 1 < options.size()) {
                (options[i] == "--shard" ? shard_text : output_file) = options[i + 1];
                output_given = output_given || options[i] != "--shard";
            }
            ++i;
            continue;
        }
        if (options[i] == "-j") {
            args.emplace_back("--threads");
            continue;
        }
        if (options[i] == "--power" || options[i].rfind("--power=", 0) == 0) {
            args.emplace_back("--sample-size");
            search = true;
        }
        at_n = at_n || options[i] == "--n" || options[i].rfind("--n=", 0) == 0;
        args.push_back(options[i]);
    }
    if (at_n == search) {
        return Usage("give either --n N (the power at N controls) or --power P (the smallest N "
                     "that reaches P)");
    }
    args.emplace_back("--");
    args.insert(args.end(), values.begin() + 1, values.end());
    if (shard_text.empty() && output_given) {
        return Usage("-o names the part file of a shard: give it with --shard");
    }
    if (!shard_text.empty()) {
        TShardChoice choice;
        if (!ParseShardChoice(shard_text, [](const char* name) { return std::getenv(name); }, choice,
                            error)) {
            return Usage(error);
        }
        if (search) {
            return Usage("--shard splits the runs of the power at one n (--n N); the search for "
                         "the smallest n (--power P) chooses each n from the power at the one "
                         "before, so it runs whole on one machine (with -j for its cores)");
        }
        return RunPowerShard(*entry, args, choice, output_file);
    }
    std::vector<char*> new_argv;
    for (std::string& arg : args) {
        new_argv.push_back(arg.data());
    }
    new_argv.push_back(nullptr);
    return RunCatalogueCommand(*entry, static_cast<int>(args.size()), new_argv.data(), "power");
}
