// Numbers as the catalogue's reports and messages show them, never with the
// sign of a negative zero.
#pragma once

#include <string>

// Up to `digits` significant digits ("%.*g").
std::string SignificantNumber(double value, int digits);

// As the reports show an input typed: up to ten significant digits.
std::string PlainNumber(double value);

// With `decimals` decimals ("%.*f").
std::string FixedNumber(double value, int decimals);
