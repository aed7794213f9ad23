#include "number_arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

bool ReadNumberArgument(const std::string& prefix, const std::string& text, const std::string& what,
                        double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value)) {
        std::cerr << prefix << what << " must be a number; \"" << text << "\" is not.\n";
        return false;
    }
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
