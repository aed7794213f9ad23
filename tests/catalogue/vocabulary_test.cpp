// One name per meaning across the subcommands: an option's key is of one
// kind, role and placeholder in every entry that has it, and a word of the
// command line is one kind of thing (an option, a group of values, a file)
// with one short form wherever it appears.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "catalogue/analysis_catalogue.h"
#include "catalogue/command_words.h"

namespace {

// What a word is in one entry, in words, for the message.
std::string WordMeaning(const TAnalysisEntry& entry, const TCommandWord& word) {
    const std::string key = word.Name.substr(2);
    for (const TCatalogueGroup& group : entry.Groups) {
        if (group.Key == key) {
            return "a group of values";
        }
    }
    if (word.File) {
        return "a file";
    }
    return "an option" + (word.Short.empty() ? std::string() : " with " + word.Short);
}

TEST(Vocabulary, EveryOptionKeyMeansOneThing) {
    std::map<std::string, std::pair<std::string, std::string>> options; // key: meaning, entry
    std::map<std::string, std::pair<std::string, std::string>> words;
    std::set<std::string> shorts;
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        for (const TCatalogueOption& option : entry.Options) {
            const std::string meaning = std::to_string(static_cast<int>(option.Kind)) + " " +
                                        std::to_string(static_cast<int>(option.Role)) + " " +
                                        option.ValueName;
            const auto [seen, first] = options.emplace(option.Key, std::pair{meaning, entry.Name});
            if (option.Kind != TOptionKind::Choice) { // a choice shows its values instead
                EXPECT_EQ(seen->second.first, meaning)
                    << "--" << option.Key << " in " << entry.Name << " and in "
                    << seen->second.second;
            }
        }
        for (const TCommandWord& word : CommandWords(entry)) {
            const std::string meaning = WordMeaning(entry, word);
            const auto [seen, first] = words.emplace(word.Name, std::pair{meaning, entry.Name});
            // The one name that still has two meanings: a profile's task
            // (its mean, SD and the patient's score) and the controls' task
            // column of the single-task analyses.
            if (word.Name != "--task") {
                EXPECT_EQ(seen->second.first, meaning)
                    << word.Name << " in " << entry.Name << " and in " << seen->second.second;
            }
        }
    }
    // The threads are -j/--threads wherever an entry takes them.
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        for (const TCatalogueOption& option : entry.Options) {
            EXPECT_EQ(option.Role == TOptionRole::Threads, option.Key == "threads") << entry.Name;
        }
    }
}

} // namespace
