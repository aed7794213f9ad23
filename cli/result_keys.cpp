/*
 * Builds the markdown list of JSON keys by running the analyses and looking at what they return.
 * ResultKeysMarkdown takes the catalogue entry by entry, runs the example as it stands, then once
 * more for each flag or choice that differs from its default. AddKeys folds these runs into one
 * list, so their order decides both the order of the keys and the option a key is credited to.
 */
#include "cli/result_keys.h"

#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "catalogue/example_request.h"

namespace {

// A group leaves the switch by break and shares the last return, so a value outside the
// enumerators would also read as object.
const char* KindWord(TResultKind kind) {
    switch (kind) {
    case TResultKind::Number:
        return "number";
    case TResultKind::Integer:
        return "whole number";
    case TResultKind::Text:
        return "text";
    case TResultKind::Flag:
        return "true or false";
    case TResultKind::Interval:
        return "[lo, hi]";
    case TResultKind::Group:
        break;
    }
    return "object";
}

struct TKey {
    std::string Name;
    std::string Kind;
    std::vector<std::string> Members; // a group's keys in order, first seen first
    std::string Brought;              // the option that brings it; empty: the defaults write it
};

// Merges one run into keys. A key seen before keeps the kind and the option of the first run that
// wrote it, so the run with the defaults has to come first, with brought empty.
void AddKeys(const std::vector<TResultValue>& values, const std::string& brought,
             std::vector<TKey>& keys) {
    for (const TResultValue& value : values) {
        TKey* key = nullptr;
        for (TKey& k : keys) {
            if (k.Name == value.Key) {
                key = &k;
            }
        }
        if (key == nullptr) {
            keys.push_back({value.Key, KindWord(value.Kind), {}, brought});
            // push_back may move the elements, so the pointer is taken from the end afterwards; it
            // is used only until the next value.
            key = &keys.back();
        }
        // Members of a known key are merged too: a group with a, b in one run and b, c in a later
        // one lists a, b, c.
        for (const TResultValue& member : value.Members) {
            bool known = false;
            for (const std::string& m : key->Members) {
                known = known || m == member.Key;
            }
            if (!known) {
                key->Members.push_back(member.Key);
            }
        }
    }
}

} // namespace

std::string ResultKeysMarkdown() {
    std::string text;
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        std::vector<TKey> keys;
        const TAnalysisRequest example = ExampleRequest(entry);
        const TAnalysisOutcome outcome = RunAnalysis(entry, example);
        AddKeys(outcome.Values, "", keys);
        for (const TCatalogueOption& option : entry.Options) {
            std::vector<std::string> values;
            if (option.Kind == TOptionKind::Flag) {
                values.push_back("true");
            }
            // Options of any other kind leave values empty and get no extra run.
            if (option.Kind == TOptionKind::Choice) {
                for (const TOptionChoice& choice : option.Choices) {
                    values.push_back(choice.Value);
                }
            }
            for (const std::string& value : values) {
                if (value == option.Default) {
                    continue;
                }
                TAnalysisRequest request = example;
                request.OptionTexts[option.Key] = value;
                AddKeys(RunAnalysis(entry, request).Values,
                        "--" + option.Key + (option.Kind == TOptionKind::Flag ? "" : " " + value),
                        keys);
            }
        }
        text += "### `" + entry.Name + "`: " + entry.Title + "\n\n";
        if (outcome.Status != TOutcomeStatus::Done) {
            // Shown in the listing (and so in the README's test) rather than
            // an entry with no keys.
            text += "- (the example `" + entry.Example + "` is refused: " + outcome.Message + ")\n";
        }
        for (const TKey& key : keys) {
            text += "- `" + key.Name + "` (" + key.Kind;
            if (!key.Brought.empty()) {
                text += ", with `" + key.Brought + "`";
            }
            text += ")";
            for (std::size_t i = 0; i < key.Members.size(); ++i) {
                text += (i == 0 ? ": `" : ", `") + key.Members[i] + "`";
            }
            text += "\n";
        }
        text += "\n";
    }
    return text;
}
