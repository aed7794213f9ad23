/*
 * Builds, as one string, the bash script that completes tarvelin-cli. BashCompletionScript writes
 * a fixed prologue, then the case branches of the subcommands through WriteBranch, then the
 * handling of a line on which no branch matched. The branches draw on the catalogue's entries,
 * whose words the helpers extend or filter for simulations, batch and power, and on the list from
 * HandBuiltCommands. The order in which the pieces reach the stream matters, because bash takes
 * the first pattern of a case that matches.
 */
#include "bash_completion.h"

#include <set>
#include <sstream>
#include <vector>

#include "batch/batch_case.h"
#include "batch/batch_plan.h"
#include "catalogue/analysis_catalogue.h"
#include "catalogue/command_words.h"
#include "hand_built_commands.h"

namespace {

// A word as bash reads it inside compgen -W "...": a ';' escaped, or the
// shell would end the command there.
std::string ShellWord(const std::string& word) {
    // Three backslashes go into the script: bash's double quotes turn \\\; into \\; and compgen,
    // which expands its word list once more, turns that into \; as the candidate.
    return word == ";" ? "\\\\\\;" : word;
}

// The words auto , and ; become: auto , \\\; with one space between them. compgen splits at
// spaces, so a word must not contain one; an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + ShellWord(word);
    }
    return text;
}

// The words a user may type in place of the word (its long and short forms).
std::string Spellings(const TCommandWord& word) {
    // The result is a case pattern: --output with the short form -o gives --output | -o, so both
    // spellings reach the same arm.
    return word.Short.empty() ? word.Name : word.Name + " | " + word.Short;
}

// The long words offered; a word with only a short form is offered so.
std::vector<std::string> Offered(const std::vector<TCommandWord>& words) {
    std::vector<std::string> offered;
    for (const TCommandWord& word : words) {
        // Hidden words are dropped here only; WriteBranch still writes their arm on $prev, so the
        // value after an old spelling is recognised as a value.
        if (!word.Hidden) {
            offered.push_back(word.Name);
        }
    }
    return offered;
}

// One subcommand's branch: the values after its options, its options, and
// its first words or files.
void WriteBranch(std::ostringstream& out, const std::string& pattern,
                 const std::vector<TCommandWord>& words,
                 const std::vector<std::string>& first_words, const std::string& files,
                 const std::string& first_word_test = "((cword == 2))") {
    out << "        " << pattern << ")\n";
    std::vector<std::string> typed;
    // $prev is examined before $cur, since the word after an option with a value is that value,
    // whatever it looks like. Each arm returns, so the tests on $cur below are reached only when
    // no value is due.
    out << "            case $prev in\n";
    for (const TCommandWord& word : words) {
        // A flag takes no value, so the word after it is completed as if the flag were not there.
        if (word.Arity == 0) {
            continue;
        }
        if (!word.Values.empty()) {
            out << "                " << Spellings(word) << ")\n"
                << "                    COMPREPLY=($(compgen -W \"" << Joined(word.Values)
                << "\" -- \"$cur\"))\n"
                << "                    return\n                    ;;\n";
        } else if (word.File) {
            out << "                " << Spellings(word) << ")\n"
                << "                    _filedir\n                    return\n                    ;;\n";
        } else {
            // A value that is neither from a list nor a file, such as a number, has nothing to
            // offer; these options are gathered into one arm.
            typed.push_back(Spellings(word));
        }
    }
    // This arm returns without candidates, which keeps options and file names from being offered
    // as the value. It is left out when there are no names, because an arm without a pattern is a
    // bash syntax error.
    if (!typed.empty()) {
        std::string names;
        for (const std::string& name : typed) {
            names += (names.empty() ? "" : " | ") + name;
        }
        out << "                " << names << ")\n"
            << "                    return\n                    ;;\n";
    }
    out << "            esac\n";
    out << "            if [[ $cur == -* ]]; then\n"
        << "                COMPREPLY=($(compgen -W \"" << Joined(Offered(words))
        << "\" -- \"$cur\"))\n";
    if (!first_words.empty()) {
        out << "            elif " << first_word_test << "; then\n"
            << "                COMPREPLY=($(compgen -W \"" << Joined(first_words)
            << "\" -- \"$cur\"))\n";
    }
    // "-" completes any file name, an empty text completes none, and anything else is a glob of
    // extensions for _filedir, in single quotes so that bash does not interpret its brackets and
    // bars itself.
    if (files == "-") {
        out << "            else\n                _filedir\n";
    } else if (!files.empty()) {
        out << "            else\n                _filedir '" << files << "'\n";
    }
    out << "            fi\n            return\n            ;;\n";
}

// A simulated entry's words with those of its shards, which the command line
// reads before the entry's parser: --shard I/N -o PART, and for a search for
// the smallest n by rounds --after STATE.
std::vector<TCommandWord> SimulationWords(const TAnalysisEntry& entry,
                                          std::vector<TCommandWord> words) {
    // The initialisers follow the order name, short form, number of values, list of values, file,
    // hidden. A Power split passes both tests and so gets all three words.
    if (entry.Split != TRunSplit::None) {
        words.push_back({"--shard", "", 1, {}, false, false});
        words.push_back({"--output", "-o", 1, {}, true, false});
    }
    if (entry.Split == TRunSplit::Power) {
        words.push_back({"--after", "", 1, {}, true, false});
    }
    return words;
}

const TAnalysisEntry* Entry(const std::string& name) {
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        if (entry.Name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// The option words of batch --analysis NAME for the entry: its options,
// matrices, raw control data and --value, given once for every row (as
// cli/batch_entry_options.cpp adds them), but its threads: the batch's own.
std::vector<TCommandWord> BatchEntryWords(const TAnalysisEntry& entry) {
    std::vector<TCommandWord> words;
    const bool dissociation = entry.Name == BatchAnalysis;
    for (const TCommandWord& word : CommandWords(entry)) {
        // Words carry two leading dashes and catalogue keys do not: --controls is compared as
        // controls.
        const std::string key = word.Name.substr(2);
        bool option = false;
        for (const TCatalogueOption& o : entry.Options) {
            option = option || (o.Key == key && o.Role != TOptionRole::Threads);
        }
        bool matrix = false;
        for (const TCatalogueMatrix& m : entry.Matrices) {
            matrix = matrix || m.Key == key;
        }
        const bool controls = (key == "controls" && TakesControlData(entry)) ||
                              (key == "task" && entry.ControlColumnCount == 1) ||
                              (key == "tasks" && entry.ControlColumnCount == 2);
        // The BatchAnalysis entry gets none of its own words here, only --value below.
        if (!dissociation && (option || matrix || controls)) {
            TCommandWord copy = word;
            copy.Short.clear(); // -j is the batch's own
            words.push_back(copy);
        }
    }
    words.push_back({"--value", "", 1, {}, false, false});
    return words;
}

// The power subcommand: the test, then the options of power-deficit and
// power-difference but --test (which the test's name gives).
std::vector<TCommandWord> PowerWords(std::vector<std::string>& tests) {
    std::vector<TCommandWord> words;
    // Both entries share options; the first to bring a name decides its values and its place, and
    // a second arm for the same name would never be reached.
    std::set<std::string> seen;
    for (const char* name : {"power-deficit", "power-difference"}) {
        const TAnalysisEntry* entry = Entry(name);
        if (entry == nullptr) {
            continue;
        }
        for (const TCatalogueOption& option : entry->Options) {
            if (option.Key == "test") {
                for (const TOptionChoice& choice : option.Choices) {
                    tests.push_back(choice.Value);
                }
            }
        }
        for (const TCommandWord& word : SimulationWords(*entry, CommandWords(*entry))) {
            if (word.Name != "--test" && seen.insert(word.Name).second) {
                words.push_back(word);
            }
        }
    }
    return words;
}

} // namespace

std::string BashCompletionScript() {
    std::ostringstream out;
    std::vector<std::string> subcommands;
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        subcommands.push_back(entry.Name);
    }
    subcommands.push_back("power");
    for (const THandBuiltCommand& command : HandBuiltCommands()) {
        // The unnamed command is the single case, and a name with a space, such as "case show", is
        // reached through its first word, so neither is offered as a subcommand.
        if (!command.Name.empty() && command.Name.find(' ') == std::string::npos) {
            subcommands.push_back(command.Name);
        }
    }
    subcommands.push_back("help");

    // The command is widened only by words already finished. For "case sh" cword is 2, so the
    // command stays "case" and show is offered. The --analysis loop stops before cword - 1: with
    // the name being typed at cword 3 it does not run and the names are offered; at cword 4 it
    // finds --analysis at 2 and the command becomes "batch NAME".
    out << "# bash completion for tarvelin-cli                          -*- shell-script -*-\n"
           "#\n"
           "# Written by tarvelin-words from the catalogue of analyses at build time;\n"
           "# not edited by hand.\n\n"
           "# Whether one of the words after the subcommand, before the one being\n"
           "# completed, is one of the arguments.\n"
           "__tarvelin_cli_given() {\n"
           "    local i word\n"
           "    for ((i = 2; i < cword; i++)); do\n"
           "        for word in \"$@\"; do\n"
           "            [[ ${words[i]} == \"$word\" ]] && return 0\n"
           "        done\n"
           "    done\n"
           "    return 1\n"
           "}\n\n"
           "_tarvelin_cli() {\n"
           "    local cur prev words cword\n"
           "    _init_completion || return\n\n"
           "    local command=\"\"\n"
           "    ((cword > 1)) && command=${words[1]}\n"
           "    # case show FILE, case export FILE: the case file's command.\n"
           "    [[ $command == case ]] && ((cword > 2)) && command=\"case ${words[2]}\"\n"
           "    # batch --analysis NAME: the entry's options too.\n"
           "    if [[ $command == batch ]]; then\n"
           "        local i\n"
           "        for ((i = 2; i < cword - 1; i++)); do\n"
           "            [[ ${words[i]} == --analysis ]] && command=\"batch ${words[i + 1]}\"\n"
           "        done\n"
           "    fi\n\n"
           "    case $command in\n";
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        WriteBranch(out, entry.Name, SimulationWords(entry, CommandWords(entry)), {}, "");
    }
    std::vector<std::string> tests;
    // PowerWords fills tests as well as returning the options, so it must run before the branch
    // that uses both.
    const std::vector<TCommandWord> power = PowerWords(tests);
    // The test is the first word after power that is not an option or an
    // option's value: offered while none of the words so far is one.
    WriteBranch(out, "power", power, tests, "", "! __tarvelin_cli_given " + Joined(tests));
    // A working copy of batch's words, needed by the two loops below: the hand-built --analysis
    // has no values, and the names filled in here make WriteBranch offer them.
    std::vector<TCommandWord> batch_words;
    std::string batch_files;
    for (const THandBuiltCommand& command : HandBuiltCommands()) {
        if (command.Name == "batch") {
            batch_words = command.Words;
            batch_files = command.Files;
            std::vector<std::string> names;
            for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
                if (BatchRunsEntry(entry)) {
                    names.push_back(entry.Name);
                }
            }
            for (TCommandWord& word : batch_words) {
                if (word.Name == "--analysis") {
                    word.Values = names;
                }
            }
        }
    }
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        if (BatchRunsEntry(entry)) {
            std::vector<TCommandWord> words = batch_words;
            for (const TCommandWord& word : BatchEntryWords(entry)) {
                words.push_back(word);
            }
            WriteBranch(out, "\"batch " + entry.Name + "\"", words, {}, batch_files);
        }
    }
    for (const THandBuiltCommand& command : HandBuiltCommands()) {
        if (command.Name.empty()) {
            continue;
        }
        // A name with a space is quoted, since a case pattern cannot hold a bare one.
        const std::string pattern =
            command.Name.find(' ') == std::string::npos ? command.Name : "\"" + command.Name + "\"";
        WriteBranch(out, command.Name == "batch" ? "batch | batch\\ *" : pattern,
                    command.Name == "batch" ? batch_words : command.Words, command.FirstWords,
                    command.Files);
    }
    // Every branch returns, so what follows esac runs only when none matched: for the first word,
    // or for a line that starts with a value or an option.
    out << "        help)\n            return\n            ;;\n"
           "    esac\n\n"
           "    # The single case: its options, or a subcommand as the first word. The\n"
           "    # eight values are numbers, for which there is nothing to complete.\n";
    for (const THandBuiltCommand& command : HandBuiltCommands()) {
        for (const TCommandWord& word : command.Words) {
            if (command.Name.empty() && !word.Values.empty()) {
                out << "    if [[ $prev == " << word.Name << " ]]; then\n"
                    << "        COMPREPLY=($(compgen -W \"" << Joined(word.Values)
                    << "\" -- \"$cur\"))\n        return\n    fi\n";
            }
        }
    }
    out << "    if [[ $cur == -* ]]; then\n";
    // The list must hold exactly one unnamed command: with none, the "then" part would be empty, a
    // bash syntax error, and a second would overwrite the first one's candidates.
    for (const THandBuiltCommand& command : HandBuiltCommands()) {
        if (command.Name.empty()) {
            out << "        COMPREPLY=($(compgen -W \"" << Joined(Offered(command.Words))
                << "\" -- \"$cur\"))\n";
        }
    }
    // Subcommands are offered at the first word only; past it, a line without a subcommand gets
    // option words or nothing.
    out << "    elif ((cword == 1)); then\n"
           "        COMPREPLY=($(compgen -W \"" << Joined(subcommands) << "\" -- \"$cur\"))\n"
           "    fi\n"
           "} &&\n"
           "    complete -F _tarvelin_cli tarvelin-cli\n\n"
           "# ex: filetype=sh\n";
    return out.str();
}
