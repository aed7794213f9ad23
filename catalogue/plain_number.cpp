/*
 * Formats through the locale-free formatter, then drops a negative zero's sign: -0.04 with one
 * decimal reads 0.0, not -0.0.
 */
#include "plain_number.h"

#include <cstdio>

#include "analysis/negative_zero.h"
#include "distrib/locale_free_number.h"

std::string SignificantNumber(double value, int digits) {
    return WithoutNegativeZeroSign(FormatCNumber("%.*g", digits, value));
}

std::string PlainNumber(double value) {
    return SignificantNumber(value, 10);
}

std::string FixedNumber(double value, int decimals) {
    return WithoutNegativeZeroSign(FormatCNumber("%.*f", decimals, value));
}
