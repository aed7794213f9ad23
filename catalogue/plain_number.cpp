#include "plain_number.h"

#include <cstdio>

#include "analysis/negative_zero.h"

std::string SignificantNumber(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return WithoutNegativeZeroSign(buffer);
}

std::string PlainNumber(double value) {
    return SignificantNumber(value, 10);
}

std::string FixedNumber(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return WithoutNegativeZeroSign(buffer);
}
