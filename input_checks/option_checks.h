// The checks of an analysis's numeric options (the level of the intervals,
// the Monte Carlo iterations, the seed) and of a choice, with their messages
// in the layout of the field checks' range messages. Each returns the
// refusal's message, empty when the value is accepted; the caller shows it.
// In the messages "\r" is a line break; the value is quoted as typed.
#pragma once

#include <string>
#include <vector>

// minimum < value < maximum; otherwise "The value must lie between MIN and
// MAX (both excluded)."
std::string CheckOpenRange(const std::string& caption, const std::string& text, double value,
                           double minimum, double maximum);

// value a whole number with minimum <= value <= maximum; otherwise "The value
// must be a whole number from MIN to MAX."
std::string CheckWholeRange(const std::string& caption, const std::string& text, double value,
                            double minimum, double maximum);

// text one of choices; otherwise "Choose one of: a, b, c."
std::string CheckChoice(const std::string& caption, const std::string& text,
                        const std::vector<std::string>& choices);

// A number for a message: a whole number in full, otherwise the fewest significant
// digits (%g) that read back the same.
std::string FormatLimit(double value);
