// Small helpers shared by the distribution library's tests.
#pragma once

#include <string>

#include "distrib/argument_checks.h"

inline double D(long double x) {
    return static_cast<double>(x);
}

// The message of the EArgumentError that call raises, or a text saying it
// raised none.
template <typename Call> std::string Argument_error_text(Call call) {
    try {
        call();
    } catch (const EArgumentError& error) {
        return error.what();
    }
    return "(no EArgumentError)";
}
