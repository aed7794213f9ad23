// The worksheet's input checks: what they accept, and the exact message of
// each refusal, returned to the caller to show.
#include "input_checks/input_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "input_checks/field_checks.h"
#include "input_checks/option_checks.h"
#include "input_checks/worksheet_texts.h"

namespace {

// Fields are numbered from 1 in CheckFieldText, while the caption array starts at 0.
const std::string Field1 = FieldCaptions[0];
const std::string Field2 = FieldCaptions[1];
const std::string Field5 = FieldCaptions[4];
const std::string Field6 = FieldCaptions[5];

// The worksheet's wrapper: the reader's value or message, and InputError set
// to whether the text was refused.
TEST(WorksheetParser, SetsInputErrorAndPassesOnTheReadersOutcome) {
    struct Case {
        const char* text;
        bool refused;
    };
    const Case cases[] = {{"12.5", false}, {"-.25", false}, {"5.", false}, {"", true},
                          {"-", true},     {".", true},     {"1 2", true}, {"1.2.3", true}};
    for (const Case& c : cases) {
        // Both outputs start out wrong on purpose: the flag is the opposite of what is expected
        // and the message is not empty. A wrapper that set them only on refusal would fail for the
        // accepted texts.
        InputError = !c.refused;
        std::string message = "left over";
        const double value = ParseFieldValue(c.text, Field1, message);
        const TNumberText read = ReadNumberText(c.text, Field1);
        EXPECT_EQ(c.refused, InputError) << c.text;
        EXPECT_EQ(read.Message, message) << c.text;
        EXPECT_EQ(c.refused, !message.empty()) << c.text;
        // The value is compared only for accepted text; for a refusal the message and the flag are
        // what count.
        if (!c.refused) {
            EXPECT_EQ(read.Value, value) << c.text;
        }
    }
}

TEST(RangeChecks, RefuseWithTheirMessagesAndAcceptSilently) {
    using Check = std::string (*)(const std::string&, double);
    struct Case {
        Check check;
        const std::string* caption;
        double value;
        const char* quoted; // "%3.3f" of the value; nullptr when accepted
    };
    // The limits themselves are the cases to watch: a standard deviation of 0 and correlations of
    // exactly 1 and -1 are refused, while a sample size of 3 is the smallest accepted. Negative
    // zero is refused like zero, but is quoted with its sign.
    const Case cases[] = {
        {CheckPositiveSD, &Field2, 0, "0.000"},
        {CheckPositiveSD, &Field2, -0.0, "-0.000"},
        {CheckPositiveSD, &Field2, -2.5, "-2.500"},
        {CheckPositiveSD, &Field2, 0.001, nullptr},
        {CheckCorrelation, &Field5, 1, "1.000"},
        {CheckCorrelation, &Field5, -1, "-1.000"},
        {CheckCorrelation, &Field5, 1.5, "1.500"},
        {CheckCorrelation, &Field5, 0.999, nullptr},
        {CheckCorrelation, &Field5, -0.999, nullptr},
        {CheckSampleSize, &Field6, 2, "2.000"},
        {CheckSampleSize, &Field6, 3.5, "3.500"},
        {CheckSampleSize, &Field6, -5, "-5.000"},
        {CheckSampleSize, &Field6, 3, nullptr},
        {CheckSampleSize, &Field6, 20, nullptr},
        {CheckSampleSize, &Field6, 2147483647.0, nullptr},
        // The sample size is a 32-bit integer: larger whole numbers are refused
        // with the range that works.
        {CheckSampleSize, &Field6, 2147483648.0, "2147483648.000"},
    };
    for (const Case& c : cases) {
        const std::string message = c.check(*c.caption, c.value);
        // An empty message is how a check reports acceptance, so there is no sentence to build for
        // these cases.
        if (c.quoted == nullptr) {
            EXPECT_EQ("", message) << c.value;
            continue;
        }
        // The sample size has two sentences: one naming the upper limit for values above
        // 2147483647, and one for values that are too small or not whole, such as 2 or 3.5.
        const std::string sentence =
            c.check == CheckPositiveSD    ? "Standard deviations must have a positive value."
            : c.check == CheckCorrelation ? "The correlation must lie between  -1.0 and 1.0. "
            : c.value > 2147483647.0      ? "The value for sample size must be an integer from 3 "
                                            "to 2147483647."
                                          : "The value for sample size must be an integer "
                                            "greater than 2.";
        EXPECT_EQ("INPUT ERROR\r(  " + *c.caption + "  " + c.quoted + "  )\r" + sentence, message)
            << c.value;
    }
}

TEST(RangeChecks, CorrelationMessageReadsAsThreeLines) {
    // Written out as one literal, so a change to the caption shows up here, which the assembled
    // expectation of the test above would follow unnoticed. The lines are separated by a carriage
    // return alone.
    EXPECT_EQ("INPUT ERROR\r(  Correlation between Tests X and Y in normative sample:  1.000  )\r"
              "The correlation must lie between  -1.0 and 1.0. ",
              CheckCorrelation(Field5, 1));
}

// Compute's reading of a field: the reader first, then the field's range.
TEST(FieldChecks, ReadThenCheckTheRangeOfTheField) {
    struct Case {
        int field;
        const char* text;
        std::string message; // empty: accepted
    };
    // The expected messages come from the reader and the range checks themselves, so this table
    // tests only which of them answers. "-" in field 2 must give the reader's message, as there is
    // no number to check against a range; field 1 has no sign rule and takes -12.5.
    const Case cases[] = {
        {1, "-12.5", ""},
        {2, "0", CheckPositiveSD(Field2, 0)},
        {2, "-", ReadNumberText("-", Field2).Message},
        {5, "1", CheckCorrelation(Field5, 1)},
        {5, "-.", ReadNumberText("-.", Field5).Message},
        {6, "2", CheckSampleSize(Field6, 2)},
        {6, "20", ""},
        {6, "", ReadNumberText("", Field6).Message},
        {8, "5 5", ReadNumberText("5 5", FieldCaptions[7]).Message},
    };
    for (const Case& c : cases) {
        const TNumberText read = CheckFieldText(c.field, c.text);
        EXPECT_EQ(c.message.empty(), read.Ok) << c.field << " " << c.text;
        EXPECT_EQ(c.message, read.Message) << c.field << " " << c.text;
    }
    EXPECT_EQ(-12.5, CheckFieldText(1, "-12.5").Value);
}

TEST(KeyFilter, PassesNumberCharactersAndRefusesTheRestWithItsMessage) {
    // Backspace, tab and return have to pass along with the number characters, since the filter
    // sees editing and navigation keys too.
    for (const char key : std::string("\b\t\r-.0123456789")) {
        const TFilteredKey filtered = FilterNumericKey(key);
        EXPECT_EQ(key, filtered.Key) << int(key);
        EXPECT_EQ("", filtered.Message) << int(key);
    }
    // A plus sign, a comma and the letter e are refused, so neither exponents nor decimal commas
    // can be typed. A line feed is refused although a carriage return passes.
    const std::string refused = std::string("a ,+eE\n") + char(22) + char(0x7f);
    for (const char key : refused) {
        const TFilteredKey filtered = FilterNumericKey(key);
        // A refused key comes back as the null character, together with the message to show.
        EXPECT_EQ('\0', filtered.Key) << int(key);
        EXPECT_EQ("INPUT ERROR\r\rEnter numeric data only.", filtered.Message) << int(key);
    }
}

TEST(LengthLimit, KeepsSixCharactersWithItsMessage) {
    struct Case {
        const char* text;
        const char* kept;
    };
    // The sign and the decimal point count towards the six characters, so "-.250000001" keeps only
    // four digits. In the last case the six characters kept take up twelve bytes.
    const Case cases[] = {
        {"1234567", "123456"},
        {"-.250000001", "-.2500"},
        // Characters, not bytes: a UTF-8 sequence is never cut in two.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const TLimitedText limited = LimitInputLength(c.text);
        EXPECT_EQ(c.kept, limited.Text);
        EXPECT_EQ("Maximum length of input is 6 characters.", limited.Message);
    }
}

TEST(OptionChecks, ReturnTheirMessagesQuotingTheText) {
    // The message quotes the text as the user gave it, not the parsed number, which is why both
    // are passed. Here the upper limit 1 is itself refused.
    EXPECT_EQ("", CheckOpenRange("Level", "0.9", 0.9, 0.5, 1));
    EXPECT_EQ("INPUT ERROR\r(  Level  1  )\rThe value must lie between 0.5 and 1 (both excluded).",
              CheckOpenRange("Level", "1", 1, 0.5, 1));
    EXPECT_EQ("", CheckWholeRange("Runs", "50", 50, 10, 100));
    // 5.5 breaks both rules, being neither whole nor within 10 to 100, and a single sentence
    // covers the two. Unlike the open range above, the sentence names limits that belong to the
    // range.
    EXPECT_EQ("INPUT ERROR\r(  Runs  5.5  )\rThe value must be a whole number from 10 to 100.",
              CheckWholeRange("Runs", "5.5", 5.5, 10, 100));
    EXPECT_EQ("", CheckChoice("Test", "udt", {"udt", "rsdt"}));
    EXPECT_EQ("INPUT ERROR\r(  Test  x  )\rChoose one of: udt, rsdt.",
              CheckChoice("Test", "x", {"udt", "rsdt"}));
}

TEST(IntegerPower, MultipliesInWrappingThirtyTwoBitArithmetic) {
    EXPECT_EQ(1, IntegerPower(10, 0));
    EXPECT_EQ(10, IntegerPower(10, 1));
    EXPECT_EQ(1000000000, IntegerPower(10, 9));
    // 10^10 less twice 2^32 is 10000000000 - 8589934592 = 1410065408, and 2^31 wraps to the
    // smallest integer. Signed overflow is undefined in C++, so the product must not be formed in
    // plain 32-bit signed arithmetic.
    EXPECT_EQ(1410065408, IntegerPower(10, 10));
    EXPECT_EQ(INT_MIN, IntegerPower(2, 31));
    EXPECT_EQ(-8, IntegerPower(-2, 3));
}

} // namespace
