// The checks of an analysis's numeric options (the level of the intervals,
// the Monte Carlo iterations, the seed) and of a choice, with their messages,
// shown through the same feedback handler as the field checks. In the
// messages "\r" is a line break; the value is quoted as typed.
#pragma once

#include <string>
#include <vector>

// minimum < value < maximum; otherwise shows "The value must lie between
// MIN and MAX (both excluded)." and returns false.
bool CheckOpenRange(const std::string& caption, const std::string& text, double value,
                    double minimum, double maximum);

// value a whole number with minimum <= value <= maximum; otherwise shows
// "The value must be a whole number from MIN to MAX." and returns false.
bool CheckWholeRange(const std::string& caption, const std::string& text, double value,
                     double minimum, double maximum);

// text one of choices; otherwise shows "Choose one of: a, b, c." and returns
// false.
bool CheckChoice(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& choices);

// A number for a message: a whole number in full, otherwise the fewest significant
// digits (%g) that read back the same.
std::string FormatLimit(double value);
