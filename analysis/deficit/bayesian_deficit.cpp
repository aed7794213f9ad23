// The Bayesian test for a deficit on one task by Monte Carlo sampling from the
// posterior of the control population's mean and variance.
#include "analysis/deficit/bayesian_deficit.h"

#include <cmath>
#include <memory>
#include <vector>

#include "distrib/fp_faults.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/random_stream.h"
#include "distrib/uniform_random.h"
#include "analysis/shared/monte_carlo_summary.h"
#include "analysis/shared/standard_normal_cdf.h"

// Each draw yields a paired z_i and p_i, kept in separate samples so that each interval takes its
// limits from its own order statistics, while the point estimate comes from the running sum.
TDeficitAnalysisResult BayesianDeficitTest(const TDeficitInputs& inputs,
                                           const TRunContext& context) {
    using ld = long double;
    const std::int32_t n = inputs.ControlN;
    const std::int32_t draws = inputs.Iterations;
    const ld m = inputs.ControlMean;
    const ld s = inputs.ControlSd;
    const ld x = inputs.PatientScore;
    const ld sqrt_n = std::sqrt(static_cast<ld>(n));
    const bool greater = inputs.Alternative == TAlternative::Greater;

    Start_uniform_random_stream(inputs.Seed);
    // Read before the first deviate is taken, as the starting count that Check_stream_draws is
    // given at the end.
    const std::uint64_t drawn_before = Uniform_draws;
    Clear_fp_faults();
    auto chi = std::make_unique<tChi_square_distribution>(static_cast<ld>(n - 1));
    auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);

    // Reserved, not filled: the pages of a large sample are touched only as
    // the draws arrive, so that a run asked to stop stops at once instead of
    // after zeroing them all.
    std::vector<double> z_sample;
    std::vector<double> p_sample;
    z_sample.reserve(static_cast<std::size_t>(draws));
    p_sample.reserve(static_cast<std::size_t>(draws));
    ld sum = 0;
    for (std::int32_t i = 0; i < draws; ++i) {
        // True at i = 0 too, so a run already cancelled stops before its first draw.
        if (i % IterationsBetweenStopChecks == 0) {
            context.StopIfCancelled();
        }
        // psi must be drawn before z: both consume the same stream, so swapping them changes the
        // results for a given seed.
        const ld psi = chi->Random_value();
        const ld z = normal->Random_value();
        const ld sigma_squared = (n - 1) * s * s / psi;
        const ld sigma = std::sqrt(sigma_squared);
        const ld mu = m + z * sigma / sqrt_n;
        // With n = 4, m = 100, s = 10, x = 80, psi = 3 and z = 1, sigma is 10, mu is 105 and z_i
        // is -2.5.
        const double z_i = static_cast<double>((x - mu) / sigma);
        // Negating z_i gives the upper tail directly, without the digits that 1 - p would lose
        // when the tail is small.
        const double p_i = StandardNormalCdf(greater ? -z_i : z_i);
        z_sample.push_back(z_i);
        p_sample.push_back(p_i);
        sum = sum + p_i;
    }
    Raise_fp_fault();

    TDeficitAnalysisResult result;
    result.Df = static_cast<long>(n) - 1;
    result.Z = (x - m) / s;

    std::int32_t low_position = 0;
    std::int32_t high_position = 0;
    QuantilePositions(draws, inputs.Level, low_position, high_position);
    result.ZLower = OrderStatistic(z_sample, low_position);
    result.ZUpper = OrderStatistic(z_sample, high_position);
    const ld low = 100 * static_cast<ld>(OrderStatistic(p_sample, low_position));
    const ld high = 100 * static_cast<ld>(OrderStatistic(p_sample, high_position));

    ld percent = sum / draws * 100;
    bool upper_tail = greater;
    // For two-sided the p_i are lower tails, as greater is false. A mean of 0.97 gives 97 percent,
    // turned to 3 percent Above, and PValue 3 / 50 = 0.06.
    if (inputs.Alternative == TAlternative::TwoSided && percent > 50) {
        percent = 100 - percent;
        upper_tail = true;
    }
    result.Side = upper_tail ? TBeyondSide::Above : TBeyondSide::Below;
    result.Percent = percent;
    if (inputs.Alternative == TAlternative::TwoSided) {
        result.PValue = std::fmin(percent / 50, 1.0L);
    } else {
        result.PValue = sum / draws;
    }
    // Complementing reverses the order, so the limits swap: 92 and 99.5 below become 0.5 and 8
    // above. A one-sided greater test skips this because its p_i are already upper tails.
    if (inputs.Alternative == TAlternative::TwoSided && upper_tail) {
        result.PercentLower = 100 - high;
        result.PercentUpper = 100 - low;
    } else {
        result.PercentLower = low;
        result.PercentUpper = high;
    }
    Raise_fp_fault();
    Check_stream_draws(drawn_before);
    return result;
}
