// Fixed-point numbers for the single-case reports.
#include "analysis/report_number.h"

#include <cstdio>

#include "analysis/negative_zero.h"
#include "distrib/locale_free_number.h"

// The sign is handled after formatting because only rounding shows that a value prints as zero:
// -0.0004 in "%1.3Lf" comes out as "-0.000".
std::string FormatFixed(const char* format, long double value, char separator) {
    std::string text = WithoutNegativeZeroSign(FormatCNumber(format, value));
    for (char& c : text) {
        if (c == '.') {
            c = separator;
        }
    }
    return text;
}

std::string FormatLevelPercent(double level, char separator) {
    // %g drops trailing zeros, and ten digits hide the binary rounding of 100 * level.
    std::string text = FormatCNumber("%.10g", 100 * level);
    for (char& c : text) {
        if (c == '.') {
            c = separator;
        }
    }
    return text;
}
