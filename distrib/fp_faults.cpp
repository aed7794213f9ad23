// Floating-point faults as errors, detected from the status flags. On x86-64
// glibc the flag functions read and clear both the SSE (MXCSR) and the x87
// status words, so faults of double and of long double arithmetic are seen.
// Without flags (see fp_faults.h) the faults are found in the results.
#include "fp_faults.h"

#include <cfenv>
#include <cmath>

namespace {
const char* const Invalid_message = "Invalid floating point operation";
const char* const Overflow_message = "Floating point overflow";
} // namespace

#if TARVELIN_FP_FLAGS

namespace {
constexpr int Fault_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

void Clear_fp_faults() {
    std::feclearexcept(Fault_flags);
}

bool Fp_fault_raised() {
    return std::fetestexcept(Fault_flags) != 0;
}

void Raise_fp_fault() {
    const int raised = std::fetestexcept(Fault_flags);
    if (raised == 0) {
        return;
    }
    Clear_fp_faults();
    if ((raised & FE_INVALID) != 0) {
        throw EMathError(Invalid_message);
    }
    if ((raised & FE_DIVBYZERO) != 0) {
        throw EMathError("Floating point division by zero");
    }
    throw EMathError(Overflow_message);
}

void Raise_fp_fault_for_value(long double) {}

#else

void Clear_fp_faults() {}

bool Fp_fault_raised() {
    return false;
}

void Raise_fp_fault() {}

void Raise_fp_fault_for_value(long double value) {
    if (std::isnan(value)) {
        throw EMathError(Invalid_message);
    }
    if (std::isinf(value)) {
        throw EMathError(Overflow_message);
    }
}

#endif
