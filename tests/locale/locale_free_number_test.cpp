// The locale-free formatter against printf in the C locale (the process's
// locale is never set here), and the reader's grammar and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "distrib/locale_free_number.h"

namespace {

// The two overloads let the loops below write Printf(f, v) for either type. The format must match
// the overload: an L conversion needs the long double one and a plain conversion the double one,
// because a mismatch in a variadic call is undefined behaviour.
std::string Printf(const char* format, long double value) {
    // The room is needed for the largest extended value: near 1.19e4932, it prints 4933 digits
    // before the point under an f conversion. snprintf would cut a longer text without an error
    // here, and the comparison would then fail on the tail.
    char buffer[6000];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Printf(const char* format, double value) {
    char buffer[6000];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Every format the program uses and a few flags beside, on values that test
// the rounding (ties of the binary value, carries into a new digit), the
// sign of zero, the widths and the extremes of the extended type.
TEST(LocaleFreeNumber, FormatsAsPrintfInTheCLocale) {
    const char* long_formats[] = {
        "%1.3Lf",  "%1.5Lf",   "%1.4Lf", "%1.6Lf",   "%8.4Lf", "%2.5Lf", "%.18Lg",
        "%.12Lf",  "%.2Lf",    "%.4Lg",  "%.6Lg",    "%.3Lg",  "%.0Lf",  "%.10Lg",
        "%+9.2Lf", "%-9.2Lf|", "% .3Le", "%012.4Lf", "%.5LE",  "%.3LG",  "x = %.4Lf units"};
    const char* double_formats[] = {
        "%3.3f",       "%.10g", "%.6g", "%.7g", "%.0f", "%g", "about %.0f minutes",
        "%.1f rows/s", "%e",    "%.17g"};
    // Ties go to the even digit: under %.0Lf, 0.5 gives 0 while 1.5 and 2.5 both give 2, and 0.125
    // under %.2Lf gives 0.12. A carry can also change the notation: 99999.5 under %.4Lg becomes
    // 1e+05.
    const long double values[] = {0.0L,
                                  -0.0L,
                                  0.5L,
                                  1.5L,
                                  2.5L,
                                  -2.5L,
                                  0.125L,
                                  0.0005L,
                                  0.95L,
                                  1.0L / 3,
                                  -2.0L / 3,
                                  9.9995L,
                                  99999.5L,
                                  1e-300L,
                                  123456789.987654321L,
                                  1e15L,
                                  4.9e-324L,
                                  1.7976931348623157e308L,
                                  std::numeric_limits<long double>::max(),
                                  std::numeric_limits<long double>::denorm_min(),
                                  std::numeric_limits<long double>::infinity(),
                                  -std::numeric_limits<long double>::infinity()};
    for (const long double v : values) {
        for (const char* f : long_formats) {
            EXPECT_EQ(FormatCNumber(f, v), Printf(f, v)) << f << " " << static_cast<double>(v);
        }
        // Where long double is wider than double, this narrowing makes further cases: the extended
        // maximum becomes infinity and the extended denorm_min becomes 0.
        const auto d = static_cast<double>(v);
        for (const char* f : double_formats) {
            EXPECT_EQ(FormatCNumber(f, d), Printf(f, d)) << f << " " << d;
        }
        // The star takes its precision from an int argument ahead of the value. For g a precision
        // of 0 counts as 1, so 2.5 gives "2" at both.
        for (int precision : {0, 1, 4, 15, 17}) {
            char buffer[6000];
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, d);
            EXPECT_EQ(FormatCNumber("%.*g", precision, d), buffer) << precision << " " << d;
            std::snprintf(buffer, sizeof buffer, "%.*Lf", precision, v);
            EXPECT_EQ(FormatCNumber("%.*Lf", precision, v), buffer) << precision;
        }
    }
}

// The expected texts carry the fewest digits that still identify the double. 0.1 + 0.2 needs all
// 17, since 0.3 is a different double, while 100 needs one digit and so takes the exponent form
// that %.1g gives.
TEST(LocaleFreeNumber, ShortestTextReadsBack) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{0.95, "0.95"},     {0.1 + 0.2, "0.30000000000000004"},
                 {1e-5, "1e-05"},    {-2.2, "-2.2"},
                 {5e-324, "5e-324"}, {100, "1e+02"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShortestCNumber(c.Value), c.Text);
    }
}

// Range errors are treated unequally: 1e-400 is accepted and becomes 0, but 1e400 is refused. The
// tie 9007199254740993 is 2^53 + 1 and goes to the even neighbour, ending in 992.
TEST(LocaleFreeNumber, ReadsTheOneGrammarCorrectlyRounded) {
    const struct {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"0.1", true, 0.1},
        {"-12.5", true, -12.5},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1e3", true, 1000},
        {"2.5E+4", true, 25000},
        {"2.2250738585072011e-308", true, 2.2250738585072011e-308},
        // Halfway between two doubles and just above it: correctly rounded.
        {"9007199254740993", true, 9007199254740992.0},
        {"9007199254740993.0000000001", true, 9007199254740994.0},
        {"4.9e-324", true, 4.9406564584124654e-324},
        {"1e-400", true, 0.0},
        {"1e400", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x1p3", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1,5", false, 0},
        {"1e", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"", false, 0},
        {"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -7, so a reader that returned true without storing a number would fail
        // the comparison below.
        double value = -7;
        EXPECT_EQ(ReadCNumber(c.Text, value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
    // Minus zero equals zero under ==, so the sign has to be asked for separately. Starting from 1
    // shows that the reader did write the value.
    double value = 1;
    ASSERT_TRUE(ReadCNumber("-1e-400", value));
    EXPECT_TRUE(value == 0 && std::signbit(value));
}

} // namespace
