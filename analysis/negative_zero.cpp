// Dropping the sign of a number shown as zero.
#include "analysis/negative_zero.h"

std::string WithoutNegativeZeroSign(std::string text) {
    if (text.empty() || text[0] != '-') {
        return text;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'e' || c == 'E') {
            break;
        }
        if (c >= '1' && c <= '9') {
            return text;
        }
        if (!(c == '0' || c == '.' || c == ',')) {
            return text; // "-inf", "-nan": not a zero
        }
    }
    text.erase(0, 1);
    return text;
}
