// The distribution library: special functions, argument checks, the uniform
// generator and the continuous distributions.
#pragma once

#include "argument_checks.h"
#include "distribution.h"
#include "fp_faults.h"
#include "gamma_distribution.h"
#include "non_central_t_distribution.h"
#include "normal_distribution.h"
#include "number_format.h"
#include "special_functions.h"
#include "t_distribution.h"
#include "uniform_random.h"
