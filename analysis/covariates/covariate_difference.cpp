/*
 * Tests the standardized difference between two task scores, adjusted for covariates, by Monte
 * Carlo. The reported effect sizes come from a fit of the sample as given, while the draws use a
 * second fit of a rescaled copy, which Setup turns into the scale matrix and degrees of freedom of
 * the chosen prior. Draw then simulates a covariance matrix and two expected scores per iteration
 * and sums the p values. The full test and the p-value function share these steps; only the test
 * sets the generator's start and keeps the samples.
 */
#include "analysis/covariates/covariate_difference.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/case_too_extreme.h"
#include "analysis/covariates/wishart_sampler.h"
#include "analysis/shared/standard_normal_cdf.h"
#include "distrib/random_stream.h"
#include "distrib//argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/normal_distribution.h"
#include "distrib/uniform_random.h"

namespace {

const char* const TooExtremeMessage = DifferenceTooExtremeMessage;

// A calibrated draw is kept with probability E sqrt(1 - rho^2); this many
// refusals in a row mean the correlation is too close to +-1 to sample.
constexpr long TrialLimit = 10'000'000;

// The task's mean, SD and patient score times the power of two that brings
// the SD into [1, 2), unless a value would leave the normal range.
void Rescale(double& mean, double& sd, double& patient) {
    // frexp returns a fraction in [0.5, 1), so 1 - exponent is the shift that brings the SD into
    // [1, 2). An SD of 10 is 0.625 * 2^4, the shift is -3 and the SD becomes 1.25; a mean of 100
    // becomes 12.5.
    int exponent = 0;
    (void)std::frexp(sd, &exponent);
    const int shift = 1 - exponent;
    const double m = std::ldexp(mean, shift);
    const double s = std::ldexp(sd, shift);
    const double p = std::ldexp(patient, shift);
    // Scaling back must restore all three values exactly. If one has overflowed or lost bits, none
    // is changed, since scaling only some of them would alter the z scores.
    if (std::ldexp(m, -shift) == mean && std::ldexp(s, -shift) == sd &&
        std::ldexp(p, -shift) == patient) {
        mean = m;
        sd = s;
        patient = p;
    }
}

// Works on a copy, so the caller's sample keeps its units. It indexes two tasks, so CheckTasks
// must run first. The covariates stay unscaled.
TCovariateSample Rescaled(TCovariateSample sample) {
    for (std::size_t j = 0; j < 2; ++j) {
        Rescale(sample.Means[j], sample.Sds[j], sample.PatientScores[j]);
    }
    return sample;
}

// What the draws need from the fit, computed once before the loop.
struct TDrawSetup {
    TCovariateRegression Fit; // of the scaled tasks
    TMatrix Scale;            // of the inverse Wishart, as doubles
    long double Df = 0;
};

TDrawSetup Setup(const TCovariateSample& scaled, TDifferencePrior prior) {
    TDrawSetup setup;
    setup.Fit = FitCovariateRegression(scaled);
    const TCovariateRegression& fit = setup.Fit;
    const int m = fit.Covariates;
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
            const long double r = fit.Residual(i, j);
            // Residual is (n - m - 1) Sigma*, so the calibrated factor turns it into (n - m - 2)
            // Sigma*. With n = 20 and m = 1 it is multiplied by 17 / 18.
            setup.Scale(i, j) = prior == TDifferencePrior::Standard
                                    ? static_cast<double>(r)
                                    : static_cast<double>(r * (fit.N - m - 2) / (fit.N - m - 1));
        }
    }
    // With n = 20 and m = 1 the standard prior draws with 19 degrees of freedom and the calibrated
    // one with 17.
    setup.Df = prior == TDifferencePrior::Standard ? fit.N - m : fit.N - m - 2;
    return setup;
}

// Expects patient scores in the units of setup, that is, from the same rescaled sample. The sample
// pointers are used only when Keep is true.
template <bool Keep>
long double Draw(const TDrawSetup& setup, TDifferencePrior prior, double patient_x,
                 double patient_y, std::int32_t iterations, TAlternative alternative,
                 std::vector<double>* p_sample, std::vector<double>* z_sample,
                 const TRunContext& context) {
    using ld = long double;
    const TCovariateRegression& fit = setup.Fit;
    TWishartSampler sampler(setup.Scale, 2, setup.Df, TooExtremeMessage);
    const auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);
    const ld sqrt_n = std::sqrt(static_cast<ld>(fit.N));
    const ld spread = std::sqrt(1 + fit.Leverage); // exactly 1 without covariates
    const ld expected_x = fit.Expected[0];
    const ld expected_y = fit.Expected[1];
    const bool greater = alternative == TAlternative::Greater;
    TMatrix sigma, k, v;
    long double sum = 0;
    for (std::int32_t i = 0; i < iterations; ++i) {
        if (i % IterationsBetweenStopChecks == 0) {
            context.StopIfCancelled();
        }
        if (prior == TDifferencePrior::Standard) {
            sampler.DrawInverseWishart(sigma);
        } else {
            for (long trial = 1;; ++trial) {
                // inverse(V) has the correlation -V12 / sqrt(V11 V22), so a
                // refused draw needs no inverse.
                sampler.DrawWishart(v);
                // For V = (2, 1; 1, 2) rho is -1 / 2, and the draw is kept when u * u <= 0.75,
                // that is, for u up to about 0.866.
                const ld rho = -v(1, 2) / std::sqrt(v(1, 1) * v(2, 2));
                // Drawn for kept and refused matrices alike; testing rho first to save a uniform
                // would shift the stream for everything after it.
                const ld u = Uniform_random();
                if (u * u <= 1 - rho * rho) {
                    if (!TryMatrixInverse(v, 2, sigma)) {
                        throw ECaseTooExtreme(TooExtremeMessage);
                    }
                    break;
                }
                // The count restarts with each iteration, so only an unbroken series of refusals
                // ends the run.
                if (trial >= TrialLimit) {
                    throw ECaseTooExtreme(TooExtremeMessage);
                }
            }
        }
        // K is lower triangular with K K' = sigma. Sharing z1 between the two expected scores
        // below gives them the correlation of the drawn matrix.
        Cholesky2x2(sigma, k);

        // Two separate statements fix which deviate comes first; C++ leaves the order open for two
        // calls inside one expression.
        const double z1 = static_cast<double>(normal->Random_value());
        const double z2 = static_cast<double>(normal->Random_value());
        // The casts to double here and below are part of the result: keeping extended precision
        // would change the last digits of the sample.
        const double mu_x = static_cast<double>(k(1, 1) * z1 / sqrt_n * spread + expected_x);
        const double mu_y =
            static_cast<double>((k(2, 1) * z1 + k(2, 2) * z2) / sqrt_n * spread + expected_y);

        const double zx =
            static_cast<double>((static_cast<ld>(patient_x) - mu_x) / std::sqrt(sigma(1, 1)));
        const double zy =
            static_cast<double>((static_cast<ld>(patient_y) - mu_y) / std::sqrt(sigma(2, 2)));
        const double rho = static_cast<double>(sigma(1, 2) / std::sqrt(sigma(1, 1) * sigma(2, 2)));
        // With zx = -2, zy = 0 and rho = 0.5 the divisor is 1 and zd = -2. As rho nears 1 the
        // divisor goes to 0, and the check below catches a zd that is no longer finite because of
        // a fault.
        const double zd = static_cast<double>((static_cast<ld>(zx) - zy) /
                                              std::sqrt(2 - 2 * static_cast<ld>(rho)));
        if (!std::isfinite(zd) && Fp_fault_raised()) {
            Raise_fp_fault();
        }
        const double p = LibraryNormalCdfOfDraw(*normal, greater ? -zd : zd);
        sum = sum + p;
        if constexpr (Keep) {
            p_sample->push_back(p);
            z_sample->push_back(zd);
        }
    }
    return sum;
}

void CheckTasks(const TCovariateSample& sample, TDifferencePrior prior) {
    if (sample.Tasks != 2) {
        throw EArgumentError("The difference test with covariates compares two tasks.");
    }
    const int m = sample.Covariates();
    // n >= m + 4 leaves the calibrated draw at least 2 degrees of freedom for its 2 x 2 matrix:
    // with 2 covariates, 6 controls are the minimum.
    if (prior == TDifferencePrior::Calibrated && sample.N < m + 4) {
        throw EArgumentError("The calibrated prior needs at least " + std::to_string(m + 4) +
                             " controls with " + std::to_string(m) +
                             " covariates (its inverse Wishart draw has n - m - 2 degrees of "
                             "freedom); use the standard prior.");
    }
}

} // namespace

TCovariateDifferenceResult CovariateDifferenceTest(const TCovariateSample& sample,
                                                   TDifferencePrior prior,
                                                   const TMonteCarloSettings& settings,
                                                   const TRunContext& context) {
    using ld = long double;
    CheckTasks(sample, prior);
    CheckMonteCarloSettings(settings);
    TCovariateDifferenceResult result;
    result.Fit = FitCovariateRegression(sample);
    const TCovariateRegression& fit = result.Fit;
    const int m = fit.Covariates;
    // Under the standard prior this is one less than the degrees of freedom Setup gives the
    // sampler, so the two must not be swapped.
    result.Df = prior == TDifferencePrior::Calibrated ? fit.N - m - 2 : fit.N - m - 1;
    result.ZCccX = (static_cast<ld>(sample.PatientScores[0]) - fit.Expected[0]) /
                   AdjustedSd(fit, sample.Sds[0], 0);
    result.ZCccY = (static_cast<ld>(sample.PatientScores[1]) - fit.Expected[1]) /
                   AdjustedSd(fit, sample.Sds[1], 1);
    result.ResidualCorrelation = fit.PartialCorrelation;
    result.ZDccc = (result.ZCccX - result.ZCccY) / std::sqrt(2 - 2 * result.ResidualCorrelation);

    const TCovariateSample scaled = Rescaled(sample);
    const TDrawSetup setup = Setup(scaled, prior);
    SetUniformState(settings.Start);
    const std::uint64_t drawn_before = Uniform_draws;
    // Comes after both fits, so a fault flagged during them is not charged to the draws.
    Clear_fp_faults();
    // Reserved, not filled: the pages of a large sample are touched only as
    // the draws arrive, so that a run asked to stop stops at once instead of
    // after zeroing them all.
    std::vector<double> p;
    std::vector<double> z;
    p.reserve(static_cast<std::size_t>(settings.Iterations));
    z.reserve(static_cast<std::size_t>(settings.Iterations));
    const long double sum =
        Draw<true>(setup, prior, scaled.PatientScores[0], scaled.PatientScores[1],
                   settings.Iterations, settings.Alternative, &p, &z, context);
    Raise_fp_fault();
    result.Test = SummarizePosteriorSample(sum, p, z, settings, TLimitRounding::Double);
    Check_stream_draws(drawn_before);
    return result;
}

// Fits the sample anew on each call but leaves the generator's state alone, so successive calls
// continue one stream.
long double CovariateDifferencePValue(const TCovariateSample& sample, TDifferencePrior prior,
                                      std::int32_t iterations, TAlternative alternative,
                                      const TRunContext& context) {
    CheckTasks(sample, prior);
    const TCovariateSample scaled = Rescaled(sample);
    const TDrawSetup setup = Setup(scaled, prior);
    const long double sum =
        Draw<false>(setup, prior, scaled.PatientScores[0], scaled.PatientScores[1], iterations,
                    alternative, nullptr, nullptr, context);
    return PosteriorPValue(sum, iterations, alternative);
}
