// UTF-8 told from what is not, and Windows-1252 decoded.
#include "file_io/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEncoding, FindsTheFirstByteThatIsNotUtf8) {
    const struct {
        std::string Text;
        std::size_t Bad;
    } cases[] = {
        {"", std::string::npos},
        {"Ged\u00e4chtnis \u20ac \U0001F600", std::string::npos},
        {"Ged\xe4"
         "chtnis",
         3},                     // Windows-1252's ä
        {"\xc3", 0},             // cut short
        {"ab\xc0\xaf", 2},       // an overlong '/'
        {"\xed\xa0\x80", 0},     // a surrogate
        {"\xf4\x90\x80\x80", 0}, // above U+10FFFF
        {"ok\x80", 2},           // a lone continuation byte
        {"\xe2\x82", 0},         // a three-byte sequence cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstInvalidUtf8(c.Text), c.Bad) << c.Text;
    }
}

TEST(TextEncoding, DecodesWindows1252) {
    EXPECT_EQ(Windows1252ToUtf8("Ged\xe4"
                                "chtnis"),
              "Ged\u00e4chtnis");
    EXPECT_EQ(Windows1252ToUtf8("\x80 \x9f \xff \x81"), "\u20ac \u0178 \u00ff \u0081");
    EXPECT_EQ(Windows1252ToUtf8("plain, ASCII;1,5"), "plain, ASCII;1,5");
}

} // namespace
