// Numbers in the plain-text reports of the single-case tests, in the number
// formats of the dissociation report.
#pragma once

#include <string>

// value with printf's fixed format `format` (e.g. "%1.3Lf") and the regional
// decimal separator in place of the point.
std::string FormatFixed(const char* format, long double value, char separator);

// A level as a percentage with no trailing zeros: 0.95 -> "95", 0.999 -> "99.9".
std::string FormatLevelPercent(double level, char separator);
