// Fixed-point numbers for the single-case reports.
#include "analysis/report_number.h"

#include <cstdio>

#include "analysis/negative_zero.h"

std::string FormatFixed(const char* format, long double value, char separator) {
    // The first call writes nothing and only measures, so a value of any length fits. The extra
    // character holds the terminating null and is removed after the second call.
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(text.size() - 1);
    text = WithoutNegativeZeroSign(std::move(text));
    for (char& c : text) {
        if (c == '.') {
            c = separator;
        }
    }
    return text;
}

std::string FormatLevelPercent(double level, char separator) {
    char buffer[64];
    // Ten significant digits hide the binary error of the product: 100 * 0.57 is 56.99999999999999
    // as a double but prints as 57.
    std::snprintf(buffer, sizeof buffer, "%.10g", 100 * level);
    std::string text = buffer;
    for (char& c : text) {
        if (c == '.') {
            c = separator;
        }
    }
    return text;
}
