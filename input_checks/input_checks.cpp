// The checks of the worksheet's input fields and their messages.
#include "input_checks.h"

#include "distrib/locale_free_number.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

bool InputError = false;

namespace {

// "%3.3f": fixed notation, three decimals, at least three columns.
std::string FormatValue(double value) {
    return FormatCNumber("%3.3f", value);
}

std::string RangeMessage(const std::string& caption, double value, const char* sentence) {
    return "INPUT ERROR\r(  " + caption + "  " + FormatValue(value) + "  )\r" + sentence;
}

} // namespace

std::int32_t IntegerPower(std::int32_t a, std::int32_t k) {
    // 32-bit integer arithmetic that wraps around on overflow.
    std::uint32_t result = 1;
    for (std::int32_t i = 1; i <= k; ++i) {
        result *= static_cast<std::uint32_t>(a);
    }
    return static_cast<std::int32_t>(result);
}

double ParseFieldValue(const std::string& text, const std::string& caption, std::string& message) {
    const TNumberText read = ReadNumberText(text, caption);
    InputError = !read.Ok;
    message = read.Message;
    return read.Value;
}

std::string CheckPositiveSD(const std::string& caption, double value) {
    if (value > 0) {
        return {};
    }
    return RangeMessage(caption, value, "Standard deviations must have a positive value.");
}

std::string CheckCorrelation(const std::string& caption, double value) {
    if (value > -1 && value < 1) {
        return {};
    }
    return RangeMessage(caption, value, "The correlation must lie between  -1.0 and 1.0. ");
}

std::string CheckSampleSize(const std::string& caption, double value) {
    const double whole = std::trunc(value);
    // The sample size is held as a 32-bit integer, so a whole number beyond
    // its range is refused as well (it could only come from a pasted or
    // command-line text).
    if (value - whole == 0 && whole > 2 && whole <= std::numeric_limits<std::int32_t>::max()) {
        return {};
    }
    if (value - whole == 0 && whole > 2) {
        return RangeMessage(caption, value,
                            "The value for sample size must be an integer from 3 to 2147483647.");
    }
    return RangeMessage(caption, value,
                        "The value for sample size must be an integer greater than 2.");
}

TFilteredKey FilterNumericKey(char key) {
    switch (key) {
    case 8:
    case 9:
    case 13:
    case '-':
    case '.':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return {key, {}};
    default:
        return {'\0', "INPUT ERROR\r\rEnter numeric data only."};
    }
}

TLimitedText LimitInputLength(const std::string& text) {
    // Characters, not bytes: a UTF-8 sequence is never cut in two.
    std::size_t end = 0;
    int count = 0;
    while (end < text.size() && count < MaxInputLength) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++count;
    }
    return {text.substr(0, end), "Maximum length of input is 6 characters."};
}
