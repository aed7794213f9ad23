// The checks of the worksheet's eight input fields: the keystroke filter, the
// length limit, the number reader and the range checks, with their messages.
// In the messages "\r" is a line break.
//
// Each check returns what it found, the value or the message; it shows
// nothing itself. The caller shows a refusal its own way: the desktop program
// in a modal warning box (with a beep for a refused key or a text too long),
// the command line on stderr, the batch in the row, the web page in its reply.
#pragma once

#include <cstdint>
#include <string>

#include "number_text.h"

// The most characters an input field holds.
inline constexpr int MaxInputLength = 6;

// The worksheet's own reading of a field, as its Compute command names it:
// ReadNumberText, with the outcome left in InputError (true when the text was
// empty or not a number) and the refusal's message in message (empty when
// read). On a refusal the value returned must not be used. Only the
// worksheet's window reads InputError, on its own (the GUI) thread; every
// other door calls ReadNumberText.
extern bool InputError;
double ParseFieldValue(const std::string& text, const std::string& caption, std::string& message);

// The range checks. Each returns the refusal's message, naming caption and
// quoting the value; an empty text when the value is accepted.
// value > 0.
std::string CheckPositiveSD(const std::string& caption, double value);
// -1 < value < 1.
std::string CheckCorrelation(const std::string& caption, double value);
// value a whole number greater than 2 (and within a 32-bit integer).
std::string CheckSampleSize(const std::string& caption, double value);

// What the keystroke filter found: the key when it is allowed (backspace,
// tab, carriage return, "-", ".", digits), else '\0' and the message, which
// the caller shows after a beep.
struct TFilteredKey {
    char Key = '\0';
    std::string Message; // empty when the key is allowed
};
TFilteredKey FilterNumericKey(char key);

// What the length limit makes of a text longer than MaxInputLength: its
// first six characters, and the message the caller shows after a beep.
struct TLimitedText {
    std::string Text;
    std::string Message;
};
TLimitedText LimitInputLength(const std::string& text);

// a^k by k multiplications in 32-bit integer arithmetic; 1 when k is 0.
std::int32_t IntegerPower(std::int32_t a, std::int32_t k);
