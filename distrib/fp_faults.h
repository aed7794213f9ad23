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

// Platforms without floating-point status flags (WebAssembly: fetestexcept
// always gives 0), and builds that are told to act as one, detect the faults
// from the results instead: there the flag functions do nothing, and
// Raise_fp_fault_in raises the same EMathError as the flags would when one of
// the values just computed is not finite ("Invalid floating point operation"
// for a NaN, "Floating point overflow" for an infinity). Where the flags
// exist it is Raise_fp_fault and ignores the values.
#if defined(__EMSCRIPTEN__) || defined(TARVELIN_NO_FP_FLAGS)
#define TARVELIN_FP_FLAGS 0
#else
#define TARVELIN_FP_FLAGS 1
#endif

// Raises EMathError for a non-finite value where faults are detected from results.
void Raise_fp_fault_for_value(long double value);

template <class... Values> void Raise_fp_fault_in(Values... values) {
#if TARVELIN_FP_FLAGS
    ((void)values, ...);
    Raise_fp_fault();
#else
    (Raise_fp_fault_for_value(static_cast<long double>(values)), ...);
#endif
}
