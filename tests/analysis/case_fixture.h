// Cases for the analysis tests.
#pragma once

#include "analysis/case_types.h"

// A case in worksheet field order.
inline TCaseInputs Case(double mean_x, double sd_x, double mean_y, double sd_y, double r, int n,
                        double patient_x, double patient_y, TCriteriaOption option = coBayesian) {
    return TCaseInputs{mean_x, sd_x, mean_y, sd_y, r, n, patient_x, patient_y, option};
}
