// The refusal of a case whose values lie beyond what an analysis can compute,
// said in the user's terms.
#pragma once

#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"

// Raised by an analysis that refuses a case and says in its message, in the
// user's terms, which value is too extreme. It is an EArgumentError, so every
// caller that handles those handles it; RunCaseAnalysis passes its message on
// as it is, where it puts a first line in the user's terms before any other
// error of the library.
class ECaseTooExtreme : public EArgumentError {
public:
    using EArgumentError::EArgumentError;
};

// A floating-point fault whose message already begins with a line in the
// user's terms (the test and the values too extreme for it); the library's
// own message follows. It is an EMathError, so every caller that handles
// those handles it; a front-end shows it as it is.
class ECaseMathError : public EMathError {
public:
    using EMathError::EMathError;
};

// The refusal of every Bayesian standardized difference test (with or without
// a prior, with or without covariates) whose scale matrix, or a covariance
// drawn from it, cannot be inverted: one failure, one type, one message.
inline constexpr const char* DifferenceTooExtremeMessage =
    "The control standard deviations and correlation are too extreme for the Bayesian "
    "standardized difference test.";
