// The distribution framework: tDistribution, the root of every probability
// distribution of the library, and tContinuous_distribution, which adds the
// quantile search shared by all continuous distributions.
//
// A distribution object holds its parameters with the limits each must respect.
// The thirteen virtual operations, in slot order, are Set_parameters,
// In_support, Density, Point_probability, Distribution_function,
// Interval_probability, Quantile, Has_mean, Has_variance, Mean, Variance,
// Standard_deviation and Random_value. A concrete class must replace
// Distribution_function (the defaults of Distribution_function and
// Interval_probability are defined through each other), Mean, Variance and,
// to use the quantile search, Density.
#pragma once

#include <cstdint>

#include "special_functions.h"

struct tParameter {
    long double Value = 0;
    bool Integer_only = false;
    long double Lower_limit = -Integer_limit; // the value must lie above this
    long double Upper_limit = Integer_limit;  // the value must lie below this
};

class tDistribution {
public:
    virtual ~tDistribution() = default;
    tDistribution(const tDistribution&) = delete;
    tDistribution& operator=(const tDistribution&) = delete;

    // Slot 0. Stores p1..p3, checks the declared parameters in position order
    // (EArgumentError on the first failure), resets the support to
    // [-2147483647, 2147483647] and returns true. May be called again on a
    // live object; it then behaves as if constructed with the new values.
    virtual bool Set_parameters(long double p1, long double p2, long double p3);
    // Slot 1. Support_low <= x <= Support_high.
    virtual bool In_support(long double x) const;
    // Slot 2. 0 by default.
    virtual long double Density(long double x) const;
    // Slot 3. Probability mass at x: 0 by default.
    virtual long double Point_probability(long double x) const;
    // Slot 4. 0 below the support, 1 at or above its upper end, otherwise
    // Interval_probability(Support_low, x). EMathError for a NaN argument.
    virtual long double Distribution_function(long double x) const;
    // Slot 5. P(a <= X <= b), clipped to the support and clamped to [0, 1].
    virtual long double Interval_probability(long double a, long double b) const;
    // Slot 6. x with Distribution_function(x) = p, 0 <= p <= 1.
    virtual long double Quantile(long double p) const = 0;
    // Slots 7 and 8. True by default.
    virtual bool Has_mean() const;
    virtual bool Has_variance() const;
    // Slots 9 and 10.
    virtual long double Mean() const = 0;
    virtual long double Variance() const = 0;
    // Slot 11. sqrt(Variance); id 1363 when the variance does not exist.
    virtual long double Standard_deviation() const;
    // Slot 12. Quantile of one Uniform_random deviate (inversion) by default.
    // Advances the shared generator; changes nothing in the object.
    virtual long double Random_value() const;

    std::uint8_t Parameter_count = 0;
    tParameter Parameters[4]; // 1-based: Parameters[1..3]; [0] is unused
    long double Support_low = -Integer_limit;
    long double Support_high = Integer_limit;

protected:
    tDistribution() = default;
};

class tContinuous_distribution : public tDistribution {
public:
    // Bracketing search from the mean (or the middle of the support) outward
    // by factors of 8, then a safeguarded Newton iteration to an absolute step
    // below 5e-12. p < 0 raises id 1302, p > 1 id 1315; p within 5e-12 of 0
    // or 1 gives the end of the support without a search. When the bracket has
    // reached an end of the support and p still lies beyond it, that end is
    // the result. A NaN from Distribution_function or Density, or a search
    // that has not converged after 10000 steps, raises EMathError.
    long double Quantile(long double p) const override;

protected:
    tContinuous_distribution() = default;
};
