// The option checks and their messages, in the layout of the field checks'
// range messages.
#include "option_checks.h"

#include "distrib/locale_free_number.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Text is quoted as given, not formatted from the number, so the user sees what was typed.
std::string Refusal(const std::string& caption, const std::string& text,
                    const std::string& sentence) {
    return "INPUT ERROR\r(  " + caption + "  " + text + "  )\r" + sentence;
}

} // namespace

std::string FormatLimit(double value) {
    // Below 1e15 a double holds every whole number exactly, so "%.0f" prints true digits: 100000
    // gives "100000". Fractions such as 0.5, larger values and infinities take the shortest form.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return FormatCNumber("%.0f", value);
    }
    return ShortestCNumber(value);
}

std::string CheckOpenRange(const std::string& caption, const std::string& text, double value,
                           double minimum, double maximum) {
    // Written as a test for acceptance so that a NaN, which fails every comparison, is refused.
    if (value > minimum && value < maximum) {
        return {};
    }
    return Refusal(caption, text,
                   "The value must lie between " + FormatLimit(minimum) + " and " +
                       FormatLimit(maximum) + " (both excluded).");
}

std::string CheckWholeRange(const std::string& caption, const std::string& text, double value,
                            double minimum, double maximum) {
    // Both ends are accepted, unlike in CheckOpenRange. With limits 1 and 10, 10 passes while 2.5
    // and 11 are refused; a NaN fails the first comparison.
    if (value == std::trunc(value) && value >= minimum && value <= maximum) {
        return {};
    }
    return Refusal(caption, text,
                   "The value must be a whole number from " + FormatLimit(minimum) + " to " +
                       FormatLimit(maximum) + ".");
}

std::string CheckChoice(const std::string& caption, const std::string& text,
                        const std::vector<std::string>& choices) {
    std::string list;
    for (const std::string& choice : choices) {
        // The match is exact, so case and spaces count. The list built so far is dropped on a
        // match and is complete only when every choice has failed.
        if (choice == text) {
            return {};
        }
        list += (list.empty() ? "" : ", ") + choice;
    }
    return Refusal(caption, text, "Choose one of: " + list + ".");
}
