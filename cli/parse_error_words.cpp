#include "cli/parse_error_words.h"

// GCC 12 at -O1 with the sanitizers reports the std::function members of
// <regex>'s own matcher as maybe uninitialized, inside the library's
// headers: a false positive that no code of this file can mend.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <CLI/CLI.hpp>
#include <algorithm>
#include <regex>

namespace {

// The optimal string alignment distance: insertions, deletions,
// substitutions and transpositions of neighbours, each one edit.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string Values(const std::string& count) {
    return count == "1" ? "1 value" : count + " values";
}

} // namespace

std::string NearestWord(const std::string& typed, const std::vector<std::string>& words) {
    // Near enough: a third of the word's letters, at least one and at most three.
    const std::size_t most = std::clamp<std::size_t>(typed.size() / 3, 1, 3);
    std::string nearest;
    std::size_t best = most + 1;
    for (const std::string& word : words) {
        const std::size_t distance = EditDistance(typed, word);
        if (distance < best) {
            best = distance;
            nearest = word;
        }
    }
    return nearest;
}

std::string ParseErrorWords(const CLI::ParseError& error) {
    const std::string text = error.what();
    std::smatch m;
    static const std::regex at_most(R"(^(\S+): At Most 1 required but received (\d+)$)");
    static const std::regex values_needed(
        R"(^(\S+): (At least |At Most )?(\d+) required but received (\d+)$)");
    static const std::regex required(R"(^(\S+) is required$)");
    static const std::regex unknown(R"(^Unknown options?: (.*)$)");
    static const std::regex extras(R"(^The following arguments? (was|were) not expected: (.*)$)");
    static const std::regex not_in(R"(^(\S+): (.*) not in \{(.*)\}$)");
    static const std::regex conversion(R"(^Could not convert: (\S+) = (.*)$)");
    if (std::regex_match(text, m, at_most))
        return m[1].str() + " was given " + m[2].str() + " times; give it once";
    if (std::regex_match(text, m, values_needed)) {
        // The values of a command are a fixed number, whatever the bound CLI11 says.
        const bool values = m[1] == "values";
        const std::string bound = values                ? ""
                                  : m[2] == "At least " ? "at least "
                                  : m[2] == "At Most "  ? "at most "
                                                        : "";
        return (values ? "it" : m[1].str()) + " takes " + bound + Values(m[3]) + "; " + m[4].str() +
               (m[4] == "1" ? " was" : " were") + " given";
    }
    if (std::regex_match(text, m, required))
        return m[1].str() + " is missing";
    if (std::regex_match(text, m, unknown))
        return "there is no option " + m[1].str();
    static const std::regex unknown_named(R"(^(\S+) is not a valid option$)");
    if (std::regex_match(text, m, unknown_named))
        return "there is no option " + m[1].str();
    if (std::regex_match(text, m, extras)) {
        // An unknown option is taken for an extra argument.
        const std::string first = m[2].str().substr(0, m[2].str().find(' '));
        if (first.size() > 1 && first[0] == '-')
            return "there is no option " + first;
        return "not expected: " + m[2].str();
    }
    static const std::regex subcommand(R"(^A subcommand is required$)");
    if (std::regex_match(text, m, subcommand))
        return "give a subcommand (see --help)";
    // A check of the program's own that names the option already.
    static const std::regex own_check(R"(^(\S+): (-\S+ takes .*)$)");
    if (std::regex_match(text, m, own_check))
        return m[2].str();
    if (std::regex_match(text, m, not_in)) {
        std::string choices = m[3].str();
        std::replace(choices.begin(), choices.end(), ',', '|');
        return m[1].str() + " takes " + choices + "; it was given \"" + m[2].str() + "\"";
    }
    if (std::regex_match(text, m, conversion))
        return m[1].str() + " takes a number; it was given \"" + m[2].str() + "\"";
    return text;
}
