// The worksheet's input checks: what they accept, and the exact message and
// beep of each refusal.
#include "input_checks/input_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "input_checks/worksheet_texts.h"

namespace {

// Records the messages and beeps of the checks for one test.
class InputChecks : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = SetInputFeedback(
            {[this](const std::string& m) { messages_.push_back(m); }, [this] { ++beeps_; }});
    }
    void TearDown() override { SetInputFeedback(previous_); }

    std::vector<std::string> messages_;
    int beeps_ = 0;

private:
    TInputFeedback previous_;
};

const std::string Field1 = FieldCaptions[0];
const std::string Field2 = FieldCaptions[1];
const std::string Field5 = FieldCaptions[4];
const std::string Field6 = FieldCaptions[5];

TEST_F(InputChecks, ParserAcceptsPlainDecimalNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5},     {"-3", -3}, {".5", 0.5},   {"5.", 5},          {"-.25", -0.25},
        {"1 2", 12},        {"-", 0},   {".", 0},      {"-.", 0},          {"20.0", 20},
        {"999999", 999999}, {"0", 0},   {"100 ", 100}, {"-0.001", -0.001},
    };
    for (const Case& c : cases) {
        InputError = true;
        EXPECT_DOUBLE_EQ(c.value, ParseFieldValue(c.text, Field1)) << c.text;
        EXPECT_FALSE(InputError) << c.text;
    }
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(0, beeps_);
}

TEST_F(InputChecks, ParserRefusesEmptyAndMalformedTextsWithTheirMessages) {
    struct Case {
        const char* text;
        std::string message;
    };
    const std::string malformed_end = "  )\r\rEnter numeric data only.";
    const Case cases[] = {
        {"", "INPUT ERROR\r\r(  Mean of the control or normative sample on Test X:  )\r\r"
             "Data have not been entered in this field."},
        {"1.2.3", "INPUT ERROR\r(  " + Field1 + "  1.2.3" + malformed_end},
        {"3-", "INPUT ERROR\r(  " + Field1 + "  3-" + malformed_end},
        {"--3", "INPUT ERROR\r(  " + Field1 + "  --3" + malformed_end},
        {"+3", "INPUT ERROR\r(  " + Field1 + "  +3" + malformed_end},
        {"1e5", "INPUT ERROR\r(  " + Field1 + "  1e5" + malformed_end},
        {" -3", "INPUT ERROR\r(  " + Field1 + "   -3" + malformed_end}, // "-" only first
        {"1,5", "INPUT ERROR\r(  " + Field1 + "  1,5" + malformed_end},
    };
    for (const Case& c : cases) {
        messages_.clear();
        InputError = false;
        ParseFieldValue(c.text, Field1);
        EXPECT_TRUE(InputError) << c.text;
        EXPECT_EQ(std::vector<std::string>{c.message}, messages_) << c.text;
    }
    EXPECT_EQ(0, beeps_);
}

TEST_F(InputChecks, ParserReadsLongFractionsExactly) {
    // Texts this long only come by pasting or from the command line. The
    // places beyond the ninth must not take a wrapped 32-bit power of ten.
    EXPECT_DOUBLE_EQ(1e-10, ParseFieldValue("0.0000000001", Field1));
    EXPECT_DOUBLE_EQ(1e-12, ParseFieldValue("0.000000000001", Field1));
    EXPECT_DOUBLE_EQ(5e-41, ParseFieldValue("0." + std::string(40, '0') + "5", Field1));
    EXPECT_EQ(2.5, ParseFieldValue("2.5" + std::string(5000, '0') + "7", Field1));
    EXPECT_FALSE(InputError);
    // A number beyond the range of a double is refused as not numeric.
    const std::string huge(400, '9');
    ParseFieldValue(huge, Field1);
    EXPECT_TRUE(InputError);
    ASSERT_EQ(1u, messages_.size());
    EXPECT_EQ("INPUT ERROR\r(  " + Field1 + "  " + huge + "  )\r\rEnter numeric data only.",
              messages_.back());
}

TEST_F(InputChecks, RangeChecksAndTheirMessages) {
    using Check = bool (*)(const std::string&, double);
    struct Case {
        Check check;
        const std::string* caption;
        double value;
        const char* quoted; // "%3.3f" of the value; nullptr when accepted
    };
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
        // The sample size is a 32-bit integer: larger whole numbers are refused.
        {CheckSampleSize, &Field6, 2147483648.0, "2147483648.000"},
    };
    for (const Case& c : cases) {
        messages_.clear();
        InputError = false;
        const bool ok = c.check(*c.caption, c.value);
        EXPECT_FALSE(InputError); // the range checks leave the parser's flag alone
        if (c.quoted == nullptr) {
            EXPECT_TRUE(ok) << c.value;
            EXPECT_TRUE(messages_.empty()) << c.value;
            continue;
        }
        EXPECT_FALSE(ok) << c.value;
        const std::string sentence =
            c.check == CheckPositiveSD    ? "Standard deviations must have a positive value."
            : c.check == CheckCorrelation ? "The correlation must lie between  -1.0 and 1.0. "
                                          : "The value for sample size must be an integer "
                                            "greater than 2.";
        EXPECT_EQ(std::vector<std::string>{"INPUT ERROR\r(  " + *c.caption + "  " + c.quoted +
                                           "  )\r" + sentence},
                  messages_)
            << c.value;
    }
    EXPECT_EQ(0, beeps_);
}

TEST_F(InputChecks, CorrelationMessageReadsAsThreeLines) {
    EXPECT_FALSE(CheckCorrelation(Field5, 1));
    ASSERT_EQ(1u, messages_.size());
    EXPECT_EQ("INPUT ERROR\r(  Correlation between Tests X and Y in normative sample:  1.000  )\r"
              "The correlation must lie between  -1.0 and 1.0. ",
              messages_[0]);
}

TEST_F(InputChecks, KeyFilterPassesNumberCharactersAndRefusesTheRest) {
    for (const char key : std::string("\b\t\r-.0123456789")) {
        EXPECT_EQ(key, FilterNumericKey(key)) << int(key);
    }
    EXPECT_EQ(0, beeps_);
    EXPECT_TRUE(messages_.empty());

    const std::string refused = std::string("a ,+eE\n") + char(22) + char(0x7f);
    for (const char key : refused) {
        EXPECT_EQ('\0', FilterNumericKey(key)) << int(key);
    }
    EXPECT_EQ(static_cast<int>(refused.size()), beeps_);
    EXPECT_EQ(std::vector<std::string>(refused.size(), "INPUT ERROR\r\rEnter numeric data only."),
              messages_);
}

TEST_F(InputChecks, LengthLimitKeepsSixCharacters) {
    EXPECT_EQ("123456", LimitInputLength("1234567"));
    EXPECT_EQ("-.2500", LimitInputLength("-.250000001"));
    EXPECT_EQ("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
              LimitInputLength("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    EXPECT_EQ(3, beeps_);
    EXPECT_EQ(std::vector<std::string>(3, "Maximum length of input is 6 characters."), messages_);
}

TEST(IntegerPower, MultipliesInWrappingThirtyTwoBitArithmetic) {
    EXPECT_EQ(1, IntegerPower(10, 0));
    EXPECT_EQ(10, IntegerPower(10, 1));
    EXPECT_EQ(1000000000, IntegerPower(10, 9));
    EXPECT_EQ(1410065408, IntegerPower(10, 10));
    EXPECT_EQ(INT_MIN, IntegerPower(2, 31));
    EXPECT_EQ(-8, IntegerPower(-2, 3));
}

TEST(InputFeedback, EmptyHandlersDoNothing) {
    const TInputFeedback previous = SetInputFeedback({});
    EXPECT_EQ('\0', FilterNumericKey('x'));
    ParseFieldValue("", Field1);
    EXPECT_TRUE(InputError);
    SetInputFeedback(previous);
}

} // namespace
