/*
 * Turns an analysis entry into one flat list of option words: the fixed words, then the entry's
 * options, groups and matrices in the order it holds them, then the output and controls words that
 * depend on what it offers. TypedWithControls counts the values of a group that must still be
 * typed beside a controls file, which decides both whether the group has a column word and how
 * many values follow it. Nothing is kept between calls.
 */
#include "command_words.h"

namespace {

// The fields of a group typed with raw control data: those the controls file
// does not give.
int TypedWithControls(const TCatalogueGroup& group) {
    int typed = 0;
    for (const TCatalogueField& field : group.Fields) {
        typed += field.FromControls ? 0 : 1;
    }
    return typed;
}

TCommandWord ChoiceWord(const TCatalogueOption& option) {
    TCommandWord word{"--" + option.Key, "", 1, {}, false, false};
    for (const TOptionChoice& choice : option.Choices) {
        word.Values.push_back(choice.Value);
    }
    return word;
}

} // namespace

std::vector<TCommandWord> CommandWords(const TAnalysisEntry& entry) {
    std::vector<TCommandWord> words;
    words.push_back({"--help", "-h", 0, {}, false, false});
    words.push_back({"--version", "-V", 0, {}, false, false});
    bool prior = false;
    for (const TCatalogueOption& option : entry.Options) {
        if (option.Kind == TOptionKind::Choice) {
            words.push_back(ChoiceWord(option));
        } else {
            words.push_back({"--" + option.Key, option.Role == TOptionRole::Threads ? "-j" : "",
                             option.Kind == TOptionKind::Flag ? 0 : 1, {}, false, false});
        }
        prior = prior || option.Role == TOptionRole::Prior;
    }
    // Added after the loop, so it follows the entry's own options, and only where one of them has
    // the prior role.
    if (prior) {
        words.push_back({"--standard-prior", "", 0, {}, false, true}); // --prior standard
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        words.push_back({"--" + group.Key, "", static_cast<int>(group.Fields.size()), {}, false,
                         false});
        // Only a group with at least one field taken from the controls file gets a column word.
        // The covariate group has three fields, of which Value alone is typed: --covariate takes 3
        // values, --covariate-column takes 1 + 1 = 2, the column's name and the patient's value.
        if (TakesControlData(entry) && TypedWithControls(group) < static_cast<int>(group.Fields.size())) {
            words.push_back({"--" + group.Key + "-column", "", 1 + TypedWithControls(group), {},
                             false, false});
        }
    }
    for (const TCatalogueMatrix& matrix : entry.Matrices) {
        words.push_back({"--" + matrix.Key, "", 1, {}, true, false});
    }
    TCommandWord format{"--format", "", 1, {"report", "json"}, false, false};
    if (!entry.TableRows.empty()) {
        format.Values.push_back("csv");
    }
    words.push_back(format);
    words.push_back({"--json", "", 0, {}, false, false}); // --format json
    if (!entry.TableRows.empty()) {
        words.push_back({"--csv", "", 0, {}, false, false}); // --format csv
    }
    if (TakesControlData(entry)) {
        words.push_back({"--controls", "", 1, {}, true, false});
    }
    if (entry.ControlColumnCount > 0) {
        words.push_back({entry.ControlColumnCount == 1 ? "--task" : "--tasks", "",
                         entry.ControlColumnCount, {}, false, false});
    }
    if (ReadsTableFiles(entry)) {
        words.push_back(ChoiceWord(TableDelimiterOption()));
        words.push_back(ChoiceWord(TableDecimalOption()));
    }
    return words;
}
