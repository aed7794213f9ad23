#include "number_arguments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "input_checks/number_text.h"

bool ReadNumberArgument(const std::string& prefix, const std::string& text, const std::string& what,
                        double& value) {
    // What is a number is the reader's to say. The value is the correctly
    // rounded one these arguments have always had (the reader's
    // digit-by-digit value is the worksheet's), so that the power and
    // covariate reports keep their digits.
    if (!ReadNumberText(text, what).Ok) {
        std::cerr << prefix << what << " must be a number; \"" << text << "\" is not.\n";
        return false;
    }
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

bool ReadWholeArgument(const std::string& prefix, const std::string& text, const std::string& what,
                       double low, double high, long long& value) {
    double number = 0;
    if (!ReadNumberArgument(prefix, text, what, number)) {
        return false;
    }
    if (number != std::floor(number) || number < low || number > high) {
        std::cerr << prefix << what << " must be a whole number from "
                  << static_cast<long long>(low) << " to " << static_cast<long long>(high)
                  << "; it is " << text << ".\n";
        return false;
    }
    value = static_cast<long long>(number);
    return true;
}

std::string PlainNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}
