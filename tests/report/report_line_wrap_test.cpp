// Breaking report lines at the report width: at the last space that fits,
// continuations indented past the line's own indent, words kept whole.
#include "catalogue/report_line_wrap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. The two bytes
// CF 81 count as one, since CF has top bits 11 and 81 has 10. The width check below needs this
// because size() would give 2.
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

// What is printed when a case fails, Width is passed to the wrapper in place of its default, and
// Expected holds the pieces with their indents spelled out in spaces.
struct TWrapCase {
    const char* What;
    std::string Line;
    std::size_t Width;
    Lines Expected;
};

TEST(ReportLineWrap, BreaksAtTheLastSpaceThatFits) {
    // The expected indents follow from two rules: a continuation starts four columns past the
    // line's own indent, but no further than half the width. An indent of 2 gives 6; an indent of
    // 10 at width 16 would give 14 and is held to 8. The character case has 13 bytes but 10
    // characters, so at width 10 it must stay on one line.
    const std::vector<TWrapCase> cases = {
        {"a line within the width is unchanged", "p = 0.035", 20, {"p = 0.035"}},
        {"a line of exactly the width is unchanged", "abcde fghij", 11, {"abcde fghij"}},
        {"the break comes at the last space within the width",
         "one two three four five",
         13,
         {"one two three", "    four five"}},
        {"leading spaces are kept and add to the continuation's indent",
         "  alpha beta gamma delta",
         14,
         {"  alpha beta", "      gamma", "      delta"}},
        {"a run of spaces at the break goes; spaces inside a line stay",
         "name    value  and more text",
         16,
         {"name    value", "    and more", "    text"}},
        {"a word longer than the width stands whole on its own line",
         "see /a/very/long/path/of/a/file.csv here",
         12,
         {"see", "    /a/very/long/path/of/a/file.csv", "    here"}},
        {"a line that is one long word stays whole",
         "  abcdefghijklmnop",
         10,
         {"  abcdefghijklmnop"}},
        {"the long word first", "abcdefghijklmnop qr st", 10, {"abcdefghijklmnop", "    qr st"}},
        {"trailing spaces make no empty continuation", "abc def      ", 8, {"abc def"}},
        {"widths count characters, not bytes",
         "\xCF\x81 = 0.5 \xCF\x81\xCF\x81",
         10,
         {"\xCF\x81 = 0.5 \xCF\x81\xCF\x81"}},
        {"the continuation's indent is kept to half the width",
         std::string(10, ' ') + "aa bb cc dd",
         16,
         {std::string(10, ' ') + "aa bb", std::string(8, ' ') + "cc dd"}},
    };
    for (const TWrapCase& c : cases) {
        EXPECT_EQ(c.Expected, WrapReportLine(c.Line, c.Width)) << c.What;
    }
}

// Properties over report-like lines at the report width: every piece fits
// unless it is one word, joining the pieces at single spaces gives back the
// line's words, and wrapping the pieces again changes nothing.
TEST(ReportLineWrap, KeepsEveryWordAndIsIdempotent) {
    // Words are separated by single spaces here, because a break drops the spaces it falls on and
    // the rejoining below puts back exactly one. A double space at a break would make the
    // comparison fail without any fault in the wrapping.
    const Lines lines = {
        "  Alternative hypothesis: two-sided (the patient's standardized difference (zX - zY) "
        "differs from the control population's)",
        "  Estimate reported: bias-corrected (the default: the sample distance corrected for its "
        "upward bias before the index is read from the chi-square distribution) = 0.106172 "
        "(10.6172%)",
        "Controls: " + std::string(130, 'x') + " (25 rows)",
        "    plug-in 0.047374; predictive 0.119068; bias-corrected 0.106172 (delta^2 = 6.11447); "
        "median 0.080783 (delta^2 = 6.73664)",
        "",
        "short line",
    };
    for (const std::string& line : lines) {
        const Lines pieces = WrapReportLine(line);
        // The empty line must also come back as a piece, or a blank row would vanish from the
        // report.
        ASSERT_FALSE(pieces.empty()) << line;
        std::string words;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            const std::size_t text = piece.find_first_not_of(' ');
            // The test against npos matters: find started at npos also returns npos, so without it
            // a blank piece would pass as one word and be excused from the width limit.
            const bool one_word =
                text != std::string::npos && piece.find(' ', text) == std::string::npos;
            EXPECT_TRUE(Characters(piece) <= ReportWidth || one_word) << piece;
            if (i > 0) {
                // The first piece keeps the line's own indent, so the check starts with the
                // second. The limit of half the width is left out of the sum, which holds as long
                // as the indents in the list stay small, as the present 0, 2 and 4 do.
                EXPECT_EQ(line.find_first_not_of(' ') + ContinuationIndent, text) << piece;
                words += ' ';
            }
            // The first piece goes in with its leading spaces and later ones without their indent,
            // so the result can be compared with the whole line, indent included.
            words += i == 0 ? piece : piece.substr(text);
        }
        EXPECT_EQ(line, words);
        // Already wrapped lines may pass through again: a continuation must not be indented a
        // second time or split anew.
        EXPECT_EQ(pieces, WrapReportLines(pieces)) << line;
    }
    EXPECT_EQ(Lines{}, WrapReportLines({}));
}

} // namespace
