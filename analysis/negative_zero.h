// No number is shown as a negative zero. A value that is -0, or a small
// negative value rounded to zero at the digits shown, reads "0" or "0.000",
// never "-0" or "-0.000": the sign of nothing tells the reader nothing and
// looks like a fault.
#pragma once

#include <string>

// +0 in place of -0; every other value as it is.
inline double WithoutNegativeZero(double value) {
    return value == 0 ? 0.0 : value;
}

// text, a number as printf wrote it, without its minus sign when every digit
// before an exponent is 0 ("-0.0000" -> "0.0000", "-0" -> "0"; "-0.0001" and
// "-1e-300" keep theirs).
std::string WithoutNegativeZeroSign(std::string text);
