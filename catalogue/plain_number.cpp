/*
 * Rounds to ten significant digits, then strips a negative zero's sign.
 */
#include "plain_number.h"

#include <cstdio>

#include "analysis/negative_zero.h"

std::string PlainNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return WithoutNegativeZeroSign(buffer);
}
