// The one reader of typed numbers: what it accepts, what it refuses with
// which message, and that a plain decimal keeps the bits the worksheet's
// digit-by-digit reading has always given it.
#include "input_checks/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

const std::string Caption = "Mean of the control or normative sample on Test X:";

std::string NotNumeric(const std::string& text) {
    return "INPUT ERROR\r(  " + Caption + "  " + text + "  )\r\rEnter numeric data only.";
}

TEST(ReadNumberText, AcceptsPlainDecimalsAndExponents) {
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"5", 5},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"5.", 5},
        {"-.25", -0.25},
        {"007", 7},
        {"999999", 999999},
        {"0", 0},
        {"20.0", 20},
        {"-3", -3},
        {"1e-3", 1e-3},
        {"2.5E+4", 25000},
        {"-1.5e2", -150},
        {".5e1", 5},
        {"5.e0", 5},
        {"1e-400", 0},
        {"0.0000000001", 1e-10},
        {"0." + std::string(40, '0') + "5", 5e-41},
        // Beyond the 340th place a digit changes no double.
        {"2.5" + std::string(5000, '0') + "7", 2.5},
    };
    for (const Case& c : cases) {
        const TNumberText read = ReadNumberText(c.text, Caption);
        EXPECT_TRUE(read.Ok) << c.text << ": " << read.Message;
        EXPECT_EQ("", read.Message) << c.text;
        EXPECT_DOUBLE_EQ(c.value, read.Value) << c.text;
    }
    EXPECT_TRUE(std::signbit(ReadNumberText("-0", Caption).Value));
}

TEST(ReadNumberText, RefusesTextsWithoutANumberWithTheFieldsMessage) {
    EXPECT_EQ("INPUT ERROR\r\r(  " + Caption + "  )\r\rData have not been entered in this field.",
              ReadNumberText("", Caption).Message);
    const std::string refused[] = {
        " ",
        ".",
        "-",
        "-.",
        "5 5",
        "1,5",
        "+5",
        "--5",
        "nan",
        "inf",
        "-inf",
        " 5",
        "5 ",
        "1.2.3",
        "3-",
        "1e",
        "1e+",
        "e5",
        ".e5",
        "1e5.5",
        "0x10",
        "1e999",
        std::string(400, '9'),
        "5\t",
        "\xC3\xA9",
    };
    for (const std::string& text : refused) {
        const TNumberText read = ReadNumberText(text, Caption);
        EXPECT_FALSE(read.Ok) << text;
        EXPECT_EQ(NotNumeric(text), read.Message) << text;
    }
}

// The worksheet's reading of a plain decimal as it stood before the reader
// took it over: each digit folded in with one extended-precision operation
// and the running value stored as a double.
double WorksheetDigits(const std::string& text) {
    double value = 0;
    bool fraction = false;
    std::int32_t place = 0;
    for (const char c : text) {
        if (c == '-') {
            continue;
        }
        if (c == '.') {
            fraction = true;
            place = 1;
            continue;
        }
        const int d = c - '0';
        if (!fraction) {
            value = static_cast<double>(static_cast<long double>(value) * 10 + d);
        } else {
            // Exact powers of ten: 32-bit up to nine places, then extended.
            long double power = 1;
            if (place <= 9) {
                std::int32_t whole = 1;
                for (std::int32_t i = 1; i <= place; ++i) {
                    whole *= 10;
                }
                power = whole;
            } else {
                power = std::pow(10.0L, static_cast<long double>(place));
            }
            value = static_cast<double>(static_cast<long double>(value) +
                                        static_cast<long double>(d) / power);
            ++place;
        }
    }
    return text[0] == '-' ? -value : value;
}

TEST(ReadNumberText, PlainDecimalsKeepTheWorksheetsBits) {
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> length(1, 16);
    std::uniform_int_distribution<int> digit(0, 9);
    std::bernoulli_distribution coin(0.5);
    int compared = 0;
    for (int k = 0; k < 5000; ++k) {
        // A plain decimal as a field holds one (up to six characters) or as
        // a pasted text, a command line or a file gives one (up to sixteen):
        // an optional "-", digits and at most one ".".
        std::string text = coin(generator) ? "-" : "";
        const int digits = length(generator) - static_cast<int>(text.size());
        if (digits < 1) {
            continue;
        }
        const int point = std::uniform_int_distribution<int>(-1, digits)(generator);
        for (int i = 0; i < digits; ++i) {
            if (i == point) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(generator));
        }
        if (point == digits) {
            text += '.';
        }
        const TNumberText read = ReadNumberText(text, Caption);
        ASSERT_TRUE(read.Ok) << text;
        const double expected = WorksheetDigits(text);
        EXPECT_EQ(0, std::memcmp(&expected, &read.Value, sizeof expected)) << text;
        ++compared;
    }
    EXPECT_GT(compared, 3000);
}

} // namespace
