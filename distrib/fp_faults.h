// Floating-point faults as errors.
//
// Invalid operation, division by zero and overflow end a computation with an
// EMathError; underflow is silent and gives 0. The library detects faults from
// the floating-point status flags (both the SSE and the x87 flags), which are
// cleared before a computation and tested at the points where a result leaves
// the library.
#pragma once

#include <stdexcept>
#include <string>

class EMathError : public std::runtime_error {
public:
    explicit EMathError(const std::string& message) : std::runtime_error(message) {}
};

// Clears the invalid, division-by-zero and overflow flags.
void Clear_fp_faults();

// True when one of those flags is raised.
bool Fp_fault_raised();

// Raises EMathError ("Invalid floating point operation", "Floating point
// division by zero" or "Floating point overflow") when a flag is raised, after
// clearing the flags; otherwise does nothing.
void Raise_fp_fault();
