// The checks of the worksheet's eight input fields: the keystroke filter, the
// length limit, the number parser and the range checks, with their messages.
// In the messages "\r" is a line break.
//
// The checks show their messages and beep through a replaceable feedback
// handler, so that they run without windows: the desktop program shows a
// modal warning box, the command line prints on stderr, tests record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TInputFeedback {
    std::function<void(const std::string& message)> ShowMessage; // returns when closed
    std::function<void()> Beep;
};

// Installs feedback for the calling thread and returns the previous one.
// Empty members do nothing.
TInputFeedback SetInputFeedback(TInputFeedback feedback);

// The most characters an input field holds.
inline constexpr int MaxInputLength = 6;

// Outcome of the last ParseFieldValue: true when the text was empty or malformed.
extern thread_local bool InputError;

// Reads text as a plain decimal number ("-" first, digits, one ".", spaces
// ignored). On an empty or malformed text shows the message, sets InputError
// and returns a value the caller must not use.
double ParseFieldValue(const std::string& text, const std::string& caption);

// value > 0; otherwise shows the message and returns false.
bool CheckPositiveSD(const std::string& caption, double value);
// -1 < value < 1; otherwise shows the message and returns false.
bool CheckCorrelation(const std::string& caption, double value);
// value is a whole number greater than 2; otherwise shows the message and returns false.
bool CheckSampleSize(const std::string& caption, double value);

// key when allowed (backspace, tab, carriage return, "-", ".", digits);
// otherwise beeps, shows the message and returns '\0'.
char FilterNumericKey(char key);

// Beeps, shows the length message and returns the first six characters.
std::string LimitInputLength(const std::string& text);

// a^k by k multiplications in 32-bit integer arithmetic; 1 when k is 0.
std::int32_t IntegerPower(std::int32_t a, std::int32_t k);
