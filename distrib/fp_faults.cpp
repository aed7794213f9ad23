// Floating-point faults as errors, detected from the status flags. On x86-64
// glibc the flag functions read and clear both the SSE (MXCSR) and the x87
// status words, so faults of double and of long double arithmetic are seen.
#include "fp_faults.h"

#include <cfenv>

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
        throw EMathError("Invalid floating point operation");
    }
    if ((raised & FE_DIVBYZERO) != 0) {
        throw EMathError("Floating point division by zero");
    }
    throw EMathError("Floating point overflow");
}
