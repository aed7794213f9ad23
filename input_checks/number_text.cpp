// The one reader of a typed number: the grammar first, then the value, digit
// by digit in extended precision for a plain decimal, correctly rounded (in
// the C locale) for a text with an exponent.
#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "distrib/locale_free_number.h"
#include "input_checks.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The fraction digit at decimal position j is worth 1 / 10^j. Up to nine
// places the power comes from IntegerPower, as in the worksheet's own
// parser; beyond that a 32-bit power of ten wraps around, so the exact power
// is taken in extended precision instead. A text of more than six characters
// only comes by pasting, from the command line or from a file.
long double PowerOfTen(std::int32_t j) {
    if (j <= 9) {
        return IntegerPower(10, j);
    }
    return std::pow(10.0L, static_cast<long double>(j));
}

// Beyond this many decimal places a digit changes no double: 9e-341 is less
// than half the smallest subnormal double, and less than half an ulp of any
// other double.
constexpr std::int32_t LastSignificantPlace = 340;

// The worksheet's reading of a plain decimal ("-" first, digits, at most one
// "."; already checked): each integer digit as value * 10 + d, each fraction
// digit as value + d / 10^j, each step in extended precision and stored as a
// double. False when the value does not fit a double.
bool ReadPlainDecimal(const std::string& text, double& value) {
    value = 0;
    bool negative = false;
    bool fraction = false;
    std::int32_t j = 0;
    for (const char c : text) {
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            fraction = true;
            j = 1;
        } else {
            const int d = c - '0';
            if (!fraction) {
                value = static_cast<double>(static_cast<long double>(value) * 10 + d);
            } else {
                if (j <= LastSignificantPlace) {
                    value = static_cast<double>(static_cast<long double>(value) +
                                                static_cast<long double>(d) / PowerOfTen(j));
                }
                ++j;
            }
            if (std::isinf(value)) {
                return false;
            }
        }
    }
    if (negative) {
        value = -value;
    }
    return true;
}

// A text with an exponent (already checked), correctly rounded and without
// the locale's decimal point.
bool ReadWithExponent(const std::string& text, double& value) {
    return ReadCNumber(text, value);
}

// Whether text is "-"? digits with at most one "." and at least one digit,
// then optionally e or E, a sign and at least one digit. exponent tells
// whether the exponent is there.
bool FitsGrammar(const std::string& text, bool& exponent) {
    std::size_t i = 0;
    const std::size_t size = text.size();
    if (i < size && text[i] == '-') {
        ++i;
    }
    bool digit = false;
    bool point = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit) {
        return false;
    }
    exponent = i < size;
    if (!exponent) {
        return true;
    }
    if (text[i] != 'e' && text[i] != 'E') {
        return false;
    }
    ++i;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    if (i == size) {
        return false;
    }
    for (; i < size; ++i) {
        if (!IsDigit(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

TNumberText ReadNumberText(const std::string& text, const std::string& caption) {
    TNumberText result;
    if (text.empty()) {
        result.Message =
            "INPUT ERROR\r\r(  " + caption + "  )\r\rData have not been entered in this field.";
        return result;
    }
    bool exponent = false;
    double value = 0;
    if (FitsGrammar(text, exponent) &&
        (exponent ? ReadWithExponent(text, value) : ReadPlainDecimal(text, value))) {
        result.Ok = true;
        result.Value = value;
        return result;
    }
    result.Message = "INPUT ERROR\r(  " + caption + "  " + text + "  )\r\rEnter numeric data only.";
    return result;
}
