// Numbers typed on the command line, checked, with a message on standard
// error (after the command's prefix) that names the bad value.
#pragma once

#include <string>

// The whole text must be a number as ReadNumberText reads it.
bool ReadNumberArgument(const std::string& prefix, const std::string& text, const std::string& what,
                        double& value);

// A whole number from low to high.
bool ReadWholeArgument(const std::string& prefix, const std::string& text, const std::string& what,
                       double low, double high, long long& value);

// A number in "%.10g", for reports of the inputs.
std::string PlainNumber(double value);
