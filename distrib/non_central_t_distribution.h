// Non-central t distribution: the law of (Z + delta) / sqrt(V / nu), Z standard
// normal and V an independent chi-square with nu degrees of freedom.
//
// Density and distribution function are Poisson-weighted series of incomplete
// beta functions (Lenth 1989, Algorithm AS 243, Appl. Statist. 38, 185-189),
// summed from the Poisson mode downward and then upward.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

    // The Poisson weights of the series (the two weight sequences of the
    // AS 243 recurrences, from the starting index down to the lowest index
    // and upward from it), which depend on the non-centrality alone. A
    // quantile search evaluates the distribution function and the density
    // dozens of times at one non-centrality, so each sequence is computed
    // once, by the series' own recurrences in the same order, and reused; the
    // upward sequences grow as far as an evaluation needs.
    struct tPoisson_weights {
        long double Delta = -1; // |delta| the weights belong to; -1: none yet
        std::int64_t K = -1;    // starting index
        long double P0 = 0;
        long double Q0 = 0;
        long double S_after_down = 0;            // 1/2 - P0 less every downward weight
        std::vector<long double> P_down, Q_down; // entry i: index K - 1 - i
        std::vector<long double> P_up, Q_up;     // entry i: index K + 1 + i
    };

private:
    mutable tPoisson_weights Distribution_weights; // halved, as the distribution function sums them
    mutable tPoisson_weights Density_weights;
    mutable std::vector<long double> Scratch_1, Scratch_2; // beta terms of a pass
};
