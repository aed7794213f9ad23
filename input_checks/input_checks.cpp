// The checks of the worksheet's input fields and their messages.
#include "input_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>


thread_local bool InputError = false;

namespace {

thread_local TInputFeedback Feedback;

void ShowInputMessage(const std::string& message) {
    if (Feedback.ShowMessage) {
        Feedback.ShowMessage(message);
    }
}

void SoundBeep() {
    if (Feedback.Beep) {
        Feedback.Beep();
    }
}

// "%3.3f": fixed notation, three decimals, at least three columns.
std::string FormatValue(double value) {
    char buffer[400]; // room for the largest double in fixed notation
    std::snprintf(buffer, sizeof buffer, "%3.3f", value);
    return buffer;
}

std::string RangeMessage(const std::string& caption, double value, const char* sentence) {
    return "INPUT ERROR\r(  " + caption + "  " + FormatValue(value) + "  )\r" + sentence;
}

// The fraction digit at decimal position j is worth 1 / 10^j. Up to nine
// places the power comes from IntegerPower, as in the worksheet's own parser;
// beyond that a 32-bit power of ten wraps around (to negative values and, from
// the 32nd place, to 0), so the exact power is taken in extended precision
// instead. A text of more than six characters only reaches the parser by
// pasting or from the command line.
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

} // namespace

TInputFeedback SetInputFeedback(TInputFeedback feedback) {
    TInputFeedback previous = std::move(Feedback);
    Feedback = std::move(feedback);
    return previous;
}

std::int32_t IntegerPower(std::int32_t a, std::int32_t k) {
    // 32-bit integer arithmetic that wraps around on overflow.
    std::uint32_t result = 1;
    for (std::int32_t i = 1; i <= k; ++i) {
        result *= static_cast<std::uint32_t>(a);
    }
    return static_cast<std::int32_t>(result);
}

double ParseFieldValue(const std::string& text, const std::string& caption) {
    if (text.empty()) {
        InputError = true;
        ShowInputMessage("INPUT ERROR\r\r(  " + caption + "  )" + "\r\r" +
                         "Data have not been entered in this field.");
        return 0;
    }
    InputError = false;
    double value = 0;
    bool negative = false;
    bool fraction = false;
    std::int32_t j = 0;
    bool valid = true;
    for (std::size_t i = 0; i < text.size() && valid; ++i) {
        const char c = text[i];
        if (c == ' ') {
            continue;
        }
        if (c == '-') {
            if (i == 0) {
                negative = true;
            } else {
                valid = false;
                value = 0;
            }
        } else if (c == '.') {
            if (fraction) {
                valid = false;
            }
            fraction = true;
            j = 1;
        } else if (c >= '0' && c <= '9') {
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
            // Only a pasted or command-line text of over 300 digits gets here:
            // a number that does not fit a double is refused like any other
            // text that is not a usable number.
            if (std::isinf(value)) {
                valid = false;
                value = 0;
            }
        } else {
            valid = false;
            value = 0;
        }
    }
    if (!valid) {
        InputError = true;
        ShowInputMessage("INPUT ERROR\r(  " + caption + "  " + text + "  )" + "\r\r" +
                         "Enter numeric data only.");
    }
    return negative ? -value : value;
}

bool CheckPositiveSD(const std::string& caption, double value) {
    if (value > 0) {
        return true;
    }
    ShowInputMessage(
        RangeMessage(caption, value, "Standard deviations must have a positive value."));
    return false;
}

bool CheckCorrelation(const std::string& caption, double value) {
    if (value > -1 && value < 1) {
        return true;
    }
    ShowInputMessage(
        RangeMessage(caption, value, "The correlation must lie between  -1.0 and 1.0. "));
    return false;
}

bool CheckSampleSize(const std::string& caption, double value) {
    const double whole = std::trunc(value);
    // The sample size is held as a 32-bit integer, so a whole number beyond
    // its range is refused as well (it could only come from a pasted or
    // command-line text).
    if (value - whole == 0 && whole > 2 && whole <= std::numeric_limits<std::int32_t>::max()) {
        return true;
    }
    ShowInputMessage(RangeMessage(caption, value,
                                  "The value for sample size must be an integer greater than 2."));
    return false;
}

char FilterNumericKey(char key) {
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
        return key;
    default:
        SoundBeep();
        ShowInputMessage("INPUT ERROR\r\rEnter numeric data only.");
        return '\0';
    }
}

std::string LimitInputLength(const std::string& text) {
    SoundBeep();
    ShowInputMessage("Maximum length of input is 6 characters.");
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
    return text.substr(0, end);
}
