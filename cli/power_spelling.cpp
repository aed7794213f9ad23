/*
 * Rewrites the words of "power TEST ..." into the command line of the catalogue entry that offers
 * TEST, then hands it to RunSplitEntry. Options are first told from values with the arities of
 * both entries, because the test that picks the entry is itself the first value. The options are
 * then copied in order, with the shard's words taken out and the shorthands replaced.
 */
#include "tarvelin_version.h"
#include "cli/help_width.h"
#include "power_spelling.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "catalogue_command.h"
#include "distributed/exit_status.h"
#include "entry_command.h"
#include "option_split.h"
#include "shard_words.h"

namespace {

const char* const TestList =
    "deficit, bayesian-deficit, deficit-cov (power-deficit) or udt, rsdt, bsdt, bsdt-cov "
    "(power-difference)";

// Returns the exit status, so that a caller can report and leave in one statement.
int Usage(const std::string& message, const std::string& command = "power") {
    std::cerr << "tarvelin-cli " << command << ": " << message << "\nRun tarvelin-cli " << command
              << " --help for more information.\n";
    return ExitBadInput;
}

// The option words of both power entries with the values each takes.
std::map<std::string, int> Arity() {
    std::map<std::string, int> arity = {{"-j", 1},       {"--json", 0},           {"--help", 0},
                                        {"-h", 0},       {"--shard", 1},          {"-o", 1},
                                        {"--output", 1}, {"--standard-prior", 0}, {"--after", 1},
                                        {"--version", 0}, {"-V", 0},     {"--format", 1}};
    // Both entries go into one table, as the test is not known yet. A key they share keeps the
    // arity of power-difference, which is entered last, so the two must agree on it.
    for (const char* name : {"power-deficit", "power-difference"}) {
        const TAnalysisEntry* entry = FindAnalysis(name);
        for (const TCatalogueOption& option : entry->Options) {
            arity["--" + option.Key] = option.Kind == TOptionKind::Flag ? 0 : 1;
        }
        for (const TCatalogueGroup& group : entry->Groups) {
            // A group takes one value per field: a group of three fields consumes the three words
            // after its name.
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
    // The first entry that matches wins, so a test value offered by both would run power-deficit.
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
    // Answered before the test is looked at, so it works with or without one.
    for (const std::string& option : options) {
        if (option == "--version" || option == "-V") {
            std::cout << "tarvelin-cli " << TARVELIN_VERSION << '\n';
            return 0;
        }
    }
    if (values.empty()) {
        for (const std::string& option : options) {
            if (option == "--help" || option == "-h") {
                std::cout << FitHelpWidth("Power and sample size of a single-case test:\n"
                             "  tarvelin-cli power TEST [OPTIONS] VALUES\n"
                             "is a spelling of tarvelin-cli power-deficit --test TEST (TEST "
                             "deficit, bayesian-deficit or deficit-cov) and of\n"
                             "tarvelin-cli power-difference --test TEST (udt, rsdt, bsdt or "
                             "bsdt-cov); --power P stands for --sample-size --power P and -j N "
                             "for --threads N.\n"
                             "--shard I/N (or slurm) -o PART: only shard I of N of the simulated "
                             "runs (runs I, I+N, ...), written as a part file for tarvelin-cli "
                             "merge. The search for the smallest n goes by rounds: each round's "
                             "shards take --after STATE, the state tarvelin-cli merge wrote of "
                             "the round before (none in the first round), and the merge ends "
                             "the search or writes the next state (exit status 3).\n"
                             "tarvelin-cli power-deficit --help and tarvelin-cli "
                             "power-difference --help tell the options.\n\n"
                             "Examples:\n"
                             "  tarvelin-cli power deficit --n 16 100 15 70\n"
                             "  tarvelin-cli power deficit --power 0.6 100 15 70\n"
                             "  tarvelin-cli power bsdt --n 20 -j 2 100 15 50 10 0.6 70 50\n");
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

    // The name of the entry stands first, as argv[0] would, and the test becomes an ordinary
    // option.
    std::vector<std::string> args = {entry->Name, "--test", test};
    bool at_n = false;
    bool search = false;
    TShardWords shard;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // TakeShardWord leaves i on the last word it used, and the loop's own step moves on from
        // there.
        if (TakeShardWord(options, i, shard)) {
            continue;
        }
        // Only the name is replaced; the value is the next word and is copied by the next turn, so
        // "-j 2" becomes "--threads 2".
        if (options[i] == "-j") {
            args.emplace_back("--threads");
            continue;
        }
        // The flag goes in front and the option itself is still copied below: "--power 0.6"
        // becomes "--sample-size --power 0.6". Comparing with "--power=" rather than "--power"
        // keeps longer option names that begin alike from matching.
        if (options[i] == "--power" || options[i].rfind("--power=", 0) == 0) {
            args.emplace_back("--sample-size");
            search = true;
        }
        at_n = at_n || options[i] == "--n" || options[i].rfind("--n=", 0) == 0;
        args.push_back(options[i]);
    }
    // The two are equal when neither was given and when both were, so one test refuses both cases.
    if (at_n == search) {
        return Usage("give either --n N (the power at N controls) or --power P (the smallest N "
                     "that reaches P)");
    }
    // The separator keeps a negative value such as -5 from being read as an option. The first
    // value is the test, already passed as --test, and is left out: "bsdt --n 20 -j 2 100 15" ends
    // up as "power-difference --test bsdt --n 20 --threads 2 -- 100 15".
    args.emplace_back("--");
    args.insert(args.end(), values.begin() + 1, values.end());
    return RunSplitEntry(*entry, std::move(args), shard, false, "power");
}
