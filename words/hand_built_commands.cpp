/*
 * Lists the subcommands that are written by hand, each with its option words, its first words and
 * the files it takes. Three small helpers build the common kinds of word, and each call returns a
 * new list that the caller may change.
 */
#include "hand_built_commands.h"

namespace {

// The initialisers rely on the member order: name, short form, number of values, list of values,
// file, hidden.
TCommandWord Word(std::string name, int arity, std::string short_name = "") {
    return {std::move(name), std::move(short_name), arity, {}, false, false};
}

TCommandWord Choice(std::string name, std::vector<std::string> values) {
    return {std::move(name), "", 1, std::move(values), false, false};
}

TCommandWord Output() {
    return {"--output", "-o", 1, {}, true, false};
}

} // namespace

std::vector<THandBuiltCommand> HandBuiltCommands() {
    const std::string tables = "@(csv|CSV|txt|TXT)";
    const TCommandWord help = Word("--help", 0, "-h");
    const TCommandWord version = Word("--version", 0, "-V");
    // The empty name stands for the single case without a subcommand. The --jobs word of batch is
    // hidden, so it is recognised but not offered, and slurm's -o sits in the name's place because
    // it has no long form there.
    return {
        {"",
         {help, Word("--combined", 0), Choice("--format", {"report", "json"}), Word("--json", 0),
          version},
         {},
         ""},
        {"batch",
         {help, version, Word("--analysis", 1), Word("--combined", 0),
          Choice("--format", {"csv", "json", "report"}), Word("--threads", 1, "-j"),
          {"--jobs", "", 1, {}, false, true},
          Choice("--delimiter", {"auto", ",", ";"}), Choice("--decimal", {"auto", ".", ","}),
          Output(), Word("--shard", 1)},
         {},
         tables},
        {"merge", {help, version, Output()}, {}, "-"},
        {"slurm",
         {help, version, Word("--tasks", 1), {"-o", "", 1, {}, true, false}, Word("--partition", 1),
          Word("--time", 1), Word("--mem", 1), Word("--cpus-per-task", 1), Word("--job-name", 1),
          Word("--submit", 0)},
         {"batch", "power", "study"},
         tables},
        {"case", {help, version}, {"show", "export"}, ""},
        {"case show", {help, version}, {}, "@(json|JSON)"},
        {"case export", {help, version, Choice("--format", {"csv"})}, {}, "@(json|JSON)"},
    };
}
