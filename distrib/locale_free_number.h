// Numbers as text without the locale: every number the program prints or
// reads from a file goes through here, so that a desktop program that set the
// C library's locale from the user's (LC_NUMERIC=de_DE: "0,95") prints and
// reads exactly what it does in the C locale. The regional decimal separator
// of the worksheet's report is put in by the report's own code, after.
//
// The text is that of printf in the C locale, made by std::to_chars, which
// the standard defines as printf's conversion with the same precision in the
// C locale (so every digit stays as it was). A toolchain whose library lacks
// the floating-point std::to_chars and std::from_chars (the web page's) has
// only the C locale, and there printf and strtod are used.
#pragma once

#include <string>
#include <string_view>

// value formatted by format, a printf format with exactly one floating-point
// conversion (%f, %e, %g or their capitals, with the flags '-', '+', ' ' and
// '0', a width, a precision and the length L) and any text around it, in the
// C locale. A format with '*' for the precision takes it from precision.
std::string FormatCNumber(const char* format, long double value);
std::string FormatCNumber(const char* format, int precision, long double value);

// The shortest "%.Ng" text (N from 1 to 17) that reads back to value.
std::string ShortestCNumber(double value);

// Reads the whole of text as a number: an optional '-', digits with at most
// one '.' and at least one digit, then optionally e or E, an optional sign and
// digits; correctly rounded to the nearest double. A value below the smallest
// subnormal reads as zero (of its sign), as strtod reads it. False for any
// other text ("+1", " 1", "0x1p3", "inf", "1,5") and for a value beyond the
// double range.
bool ReadCNumber(std::string_view text, double& value);
