// Names in the composed form: the same table for utf8proc's normalization and
// for the fallback of the builds without it (compiled into a test program
// of its own).
#include "file_io/unicode_nfc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeNfc, ComposesWhatLooksTheSame) {
    const struct {
        std::string Text;
        std::string Composed;
    } cases[] = {
        {"Geda\u0308chtnis", "Ged\u00e4chtnis"},
        {"Ged\u00e4chtnis", "Ged\u00e4chtnis"},
        {"Cafe\u0301 Cre\u0300me, O\u0308l, n\u0303, C\u0327a, S\u030c",
         "Caf\u00e9 Cr\u00e8me, \u00d6l, \u00f1, \u00c7a, \u0160"},
        {"A\u030a", "\u00c5"},
        {"plain ASCII; 1,5", "plain ASCII; 1,5"},
        {"Ged\xe4"
         "chtnis",
         "Ged\xe4"
         "chtnis"}, // not UTF-8: as it is
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NfcNormalized(c.Text), c.Composed) << c.Text;
    }
}

} // namespace
