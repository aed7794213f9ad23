/*
 * Tests one patient score against a regression on covariates by Monte Carlo. CovariateDeficitTest
 * checks the input, fits the regression, sets the generator's start and passes the fit to Draw,
 * which simulates a variance and an expected score per iteration and sums the p values; the sum
 * and the kept samples then go to the summary. CovariateDeficitPValue runs the same loop without
 * samples, on a fit its caller supplies. Both use the calling thread's generator, so changing the
 * order or number of draws changes the results.
 */
#include "analysis/covariates/covariate_deficit.h"

#include <cmath>
#include <memory>
#include <vector>

#include "distrib/random_stream.h"
#include "distrib//argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/uniform_random.h"
#include "analysis/shared/standard_normal_cdf.h"

namespace {

// Runs the iterations and returns the sum of the p_i; fills the samples when
// they are kept.
template <bool Keep>
long double Draw(const TCovariateRegression& fit, double task_sd, double patient_score,
                 std::int32_t iterations, TAlternative alternative, std::vector<double>* p_sample,
                 std::vector<double>* z_sample, const TRunContext& context) {
    using ld = long double;
    const std::int32_t n = fit.N;
    // The degrees of freedom must be at least 1; a one-task fit ensures this by refusing n below m
    // + 2.
    const auto chi =
        std::make_unique<tChi_square_distribution>(static_cast<ld>(n - fit.Covariates - 1));
    const auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);
    const ld s = task_sd;
    // R in the order of operations of the test without covariates, where
    // the unexplained share is exactly 1.
    const ld residual = (n - 1) * s * s * fit.UnexplainedShare[0];
    const ld expected = fit.Expected[0];
    const ld x = patient_score;
    const ld sqrt_n = std::sqrt(static_cast<ld>(n));
    const ld spread = std::sqrt(1 + fit.Leverage); // exactly 1 without covariates
    const bool greater = alternative == TAlternative::Greater;
    ld sum = 0;
    for (std::int32_t i = 0; i < iterations; ++i) {
        // Iteration 0 passes this test too, so a run cancelled beforehand stops before its first
        // draw.
        if (i % IterationsBetweenStopChecks == 0) {
            context.StopIfCancelled();
        }
        const ld psi = chi->Random_value();
        const ld z = normal->Random_value();
        const ld sigma = std::sqrt(residual / psi);
        const ld mu = expected + z * sigma / sqrt_n * spread;
        const double z_i = static_cast<double>((x - mu) / sigma);
        // Stops at the first draw that a fault has made infinite or NaN, before it can enter the
        // sum and the samples.
        if (!std::isfinite(z_i) && Fp_fault_raised()) {
            Raise_fp_fault();
        }
        // The sign flip makes a high score give a small p for Greater: z_i = 2 gives Phi(-2),
        // about 0.023, instead of 0.977.
        const double p_i = StandardNormalCdf(greater ? -z_i : z_i);
        sum = sum + p_i;
        if constexpr (Keep) {
            p_sample->push_back(p_i);
            z_sample->push_back(z_i);
        }
    }
    return sum;
}

} // namespace

TCovariateDeficitResult CovariateDeficitTest(const TCovariateSample& sample,
                                             const TMonteCarloSettings& settings,
                                             const TRunContext& context) {
    using ld = long double;
    // The regression also accepts two tasks, so the limit to one has to be enforced here.
    if (sample.Tasks != 1) {
        throw EArgumentError("The deficit test with covariates compares one task.");
    }
    CheckMonteCarloSettings(settings);
    TCovariateDeficitResult result;
    result.Fit = FitCovariateRegression(sample);
    const TCovariateRegression& fit = result.Fit;
    result.Df = fit.N - fit.Covariates - 1;
    const ld deviation = static_cast<ld>(sample.PatientScores[0]) - fit.Expected[0];
    result.ZCcc = deviation / AdjustedSd(fit, sample.Sds[0], 0);
    result.TExact = result.ZCcc / std::sqrt(1 + (1 + fit.Leverage) / fit.N);

    SetUniformState(settings.Start);
    const std::uint64_t drawn_before = Uniform_draws;
    // Clears faults left from before the draws, so that those raised below belong to this run.
    Clear_fp_faults();
    // Reserved, not filled: the pages of a large sample are touched only as
    // the draws arrive, so that a run asked to stop stops at once instead of
    // after zeroing them all.
    std::vector<double> p;
    std::vector<double> z;
    p.reserve(static_cast<std::size_t>(settings.Iterations));
    z.reserve(static_cast<std::size_t>(settings.Iterations));
    const long double sum = Draw<true>(fit, sample.Sds[0], sample.PatientScores[0],
                                       settings.Iterations, settings.Alternative, &p, &z, context);
    // A fault that left z_i finite did not stop the loop; it is raised here, before the sample is
    // summarized.
    Raise_fp_fault();
    result.Test = SummarizePosteriorSample(sum, p, z, settings, TLimitRounding::Extended);
    Check_stream_draws(drawn_before);
    return result;
}

long double CovariateDeficitPValue(const TCovariateRegression& fit, double task_sd,
                                   double patient_score, std::int32_t iterations,
                                   TAlternative alternative, const TRunContext& context) {
    // The null sample pointers are not used, because Draw<false> compiles the push_back calls out.
    const long double sum = Draw<false>(fit, task_sd, patient_score, iterations, alternative,
                                        nullptr, nullptr, context);
    return PosteriorPValue(sum, iterations, alternative);
}
