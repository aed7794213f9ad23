#include "number_format.h"

#include "locale_free_number.h"
#include <cstdio>

std::string Number_text(long double x, char decimal_separator) {
    std::string text = FormatCNumber("%.12Lf", x);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t end = text.find_last_not_of('0');
        if (end == point) {
            end = point - 1; // no decimals left: drop the separator too
        }
        text.resize(end + 1);
        if (end > point) {
            text[point] = decimal_separator;
        }
    }
    if (text == "-0") {
        text = "0"; // a negative number that rounds to zero
    }
    return text;
}
