// Non-central t distribution: the law of (Z + delta) / sqrt(V / nu), Z standard
// normal and V an independent chi-square with nu degrees of freedom.
//
// Density and distribution function are Poisson-weighted series of incomplete
// beta functions (Lenth 1989, Algorithm AS 243, Appl. Statist. 38, 185-189),
// summed from the Poisson mode downward and then upward.
#pragma once

#include <memory>

#include "t_distribution.h"

class tNon_central_t_distribution : public tContinuous_distribution {
public:
    // nu in (0, 2147483647), delta in (-2147483647, 2147483647).
    tNon_central_t_distribution(long double nu, long double delta);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Distribution_function(long double x) const override;
    bool Has_mean() const override;     // nu > 1
    bool Has_variance() const override; // nu > 2
    long double Mean() const override;
    long double Variance() const override;

    long double Degrees_of_freedom = 1;
    long double Noncentrality = 0;
    std::unique_ptr<tT_distribution> Central_t;
};
