// The command-line parser's (CLI11's) refusals said in the program's own
// words: a missing value, an option given twice, a word not expected, a
// choice not offered. Every command prints these, never the parser's text.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class ParseError;
}

std::string ParseErrorWords(const CLI::ParseError& error);

// The words (a subcommand, an option) nearest to typed by edit distance
// (Levenshtein, with a swap of two neighbours as one edit), or "" when none
// is near enough to be what was meant.
std::string NearestWord(const std::string& typed, const std::vector<std::string>& words);
