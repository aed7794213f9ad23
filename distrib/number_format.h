// The library's one number format for messages: a long double as the pattern
// "0.############" shows it. On its own so that the argument checks, which
// put bounds into their messages, and the special functions, which raise
// those checks, do not include each other.
#pragma once

#include <string>

// x formatted as "0.############": at most twelve decimals, trailing zeros and
// a trailing separator dropped, no thousands separators.
std::string Number_text(long double x, char decimal_separator = '.');
