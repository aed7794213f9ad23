// The nearest word by edit distance, and none when nothing is near.
#include <gtest/gtest.h>

#include "cli/parse_error_words.h"

namespace {

TEST(NearestWord, FindsTheWordMeantOrNone) {
    const std::vector<std::string> words = {"deficit", "difference", "dissociation", "power",
                                            "profile", "merge",      "batch"};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"defcit", "deficit"},  // a letter left out
        {"deficti", "deficit"}, // two neighbours swapped
        {"powr", "power"},
        {"porfile", "profile"},
        {"Batch", "batch"},
        {"mergee", "merge"},
        {"difrence", "difference"}, // two letters left out of a long word
        {"x", ""},
        {"zzzzzzzz", ""},
        {"regression", ""},
    };
    for (const auto& [typed, nearest] : cases)
        EXPECT_EQ(NearestWord(typed, words), nearest) << typed;
}

} // namespace
