// The power of a t test against a non-central t alternative.
#include "analysis/shared/noncentral_t_power.h"

#include "analysis/shared/t_upper_quantile.h"
#include "distrib/non_central_t_tail.h"

long double NoncentralTPower(long double df, long double delta, long double scale, double alpha,
                             TAlternative alternative) {
    switch (alternative) {
    case TAlternative::Less:
        // The central t is symmetric about 0, so its lower critical value is the negated upper
        // quantile; delta keeps its sign.
        return NonCentralTLowerTail(-TUpperQuantile(alpha, df) * scale, df, delta);
    case TAlternative::Greater:
        return NonCentralTUpperTail(TUpperQuantile(alpha, df) * scale, df, delta);
    case TAlternative::TwoSided:
        break;
    }
    // Each side gets half of alpha, 0.025 for 0.05; the two rejection regions do not overlap, so
    // their probabilities add.
    const long double u = TUpperQuantile(static_cast<long double>(alpha) / 2, df) * scale;
    return NonCentralTLowerTail(-u, df, delta) + NonCentralTUpperTail(u, df, delta);
}
