/*
 * Estimates by Monte Carlo the p value of a deficit on one task, given a regression on covariates.
 * CovariateDeficitTest checks the input, fits the regression, sets the generator's state and keeps
 * every draw for the summary; CovariateDeficitPValue takes a finished fit and returns just the p
 * value. Both run the same Draw loop, so the same generator state and arguments give the same
 * sums.
 */
#include "covariate_deficit_test.h"

#include <cmath>
#include <memory>

#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/uniform_random.h"

namespace {

// Runs the iterations; Keep receives (i, p_i, z_i) when the sample is kept.
template <bool Keep>
TMonteCarloSums Draw(const TCovariateRegression& fit, double patient_score, std::int32_t iterations,
                     TDoubleArray* p_sample, TDoubleArray* z_sample) {
    using ld = long double;
    const auto chi =
        std::make_unique<tChi_square_distribution>(static_cast<ld>(fit.N - fit.Covariates - 1));
    const auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);
    const ld residual = fit.Residual(1, 1);
    const ld expected = fit.Expected[0];
    const ld sqrt_n = std::sqrt(static_cast<ld>(fit.N));
    const ld spread = std::sqrt(1 + fit.Leverage); // exactly 1 without covariates
    TMonteCarloSums sums;
    for (std::int32_t i = 1; i <= iterations; ++i) {
        // The chi-square deviate comes before the normal one; swapping them would change the
        // results for a given start.
        const ld psi = chi->Random_value();
        const ld sigma = std::sqrt(residual / psi);
        const ld z = normal->Random_value();
        const ld mu = z * sigma / sqrt_n * spread + expected;
        const double zi = static_cast<double>((static_cast<ld>(patient_score) - mu) / sigma);
        // A non-finite zi with a fault pending is raised here, before it can enter the
        // distribution function and the sums.
        if (!std::isfinite(zi) && Fp_fault_raised()) {
            Raise_fp_fault();
        }
        const double p = static_cast<double>(normal->Distribution_function(zi));
        // Both tails are summed in one pass, so the loop needs no alternative: p = 0.03 adds 0.03
        // to Below and 0.97 to Above.
        sums.Below = sums.Below + p;
        sums.Above = sums.Above + (1 - static_cast<ld>(p));
        if constexpr (Keep) {
            (*p_sample)(i) = p;
            (*z_sample)(i) = zi;
        }
    }
    return sums;
}

} // namespace

TCovariateDeficitResult CovariateDeficitTest(const TCovariateSample& sample,
                                             const TMonteCarloSettings& settings) {
    using ld = long double;
    if (sample.Tasks != 1) {
        throw EArgumentError("The deficit test with covariates compares one task.");
    }
    CheckMonteCarloSettings(settings);
    TCovariateDeficitResult result;
    result.Fit = FitCovariateRegression(sample);
    const TCovariateRegression& fit = result.Fit;
    result.Df = fit.N - fit.Covariates - 1;
    const ld deviation = static_cast<ld>(sample.PatientScores[0]) - fit.Expected[0];
    result.ZCcc = deviation / std::sqrt(fit.SigmaStar(1, 1));
    result.TExact = result.ZCcc / std::sqrt(1 + (1 + fit.Leverage) / fit.N);

    SetUniformState(settings.Start);
    Clear_fp_faults();
    TDoubleArray p(settings.Iterations);
    TDoubleArray z(settings.Iterations);
    const TMonteCarloSums sums =
        Draw<true>(fit, sample.PatientScores[0], settings.Iterations, &p, &z);
    // Catches faults that left zi finite; the flags were cleared just before the draws, so earlier
    // work cannot trigger it.
    Raise_fp_fault();
    result.Test = SummarizeMonteCarlo(sums, p, z, settings);
    return result;
}

long double CovariateDeficitPValue(const TCovariateRegression& fit, double patient_score,
                                   std::int32_t iterations, TAlternative alternative) {
    // The caller sets the generator's state. Null samples are fine because Keep = false compiles
    // out the writes.
    const TMonteCarloSums sums = Draw<false>(fit, patient_score, iterations, nullptr, nullptr);
    return MonteCarloPValue(sums, iterations, alternative);
}
