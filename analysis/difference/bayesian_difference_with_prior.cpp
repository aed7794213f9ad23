// The Bayesian difference test under the standard or the calibrated prior.
// The standard prior's loop repeats the arithmetic of BayesianDifferenceTest
// step for step (the same casts to double at the same places), so that the
// two give the same bits; a test compares them.
#include "analysis/difference/bayesian_difference_with_prior.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/shared/bartlett_2x2.h"
#include "analysis/shared/monte_carlo_summary.h"
#include "analysis/shared/standard_normal_cdf.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/random_stream.h"
#include "distrib/uniform_random.h"
#include "matrix_handling/matrix.h"

namespace {

using ld = long double;

// Rejected draws of the calibrated prior allowed for each draw kept.
constexpr std::int64_t RejectionsPerDraw = 1000;
// After this many rejections a run whose rejections so far exceed twice the
// allowance for the draws kept (plus one) stops at once instead of using up
// the whole allowance: with 100,000 rejections the rate is known well enough
// that a run within the allowance is almost never stopped (it would need
// fewer than half its expected acceptances, at least 100, a Poisson
// probability below 1e-8), and a correlation of 0.9999999999 is refused in
// well under a second instead of a minute.
constexpr std::int64_t RejectionsBeforeRateCheck = 100000;

struct TTaskScale {
    double Mean;
    double Sd;
    double Patient;
};

// The task's values multiplied by 2^shift when every one stays exact (see
// BayesianDifferenceTest: ratios of quantities of one task do not change).
bool Scaled(double mean, double sd, double patient, int shift, TTaskScale& scaled) {
    scaled = TTaskScale{std::ldexp(mean, shift), std::ldexp(sd, shift), std::ldexp(patient, shift)};
    return std::ldexp(scaled.Mean, -shift) == mean && std::ldexp(scaled.Sd, -shift) == sd &&
           std::ldexp(scaled.Patient, -shift) == patient;
}

int ShiftToUnit(double sd) {
    int exponent = 0;
    (void)std::frexp(sd, &exponent);
    return 1 - exponent;
}

// Each task by its own power of two (standardized), or both by the power of
// the larger SD (unstandardized); values kept as they are when a scaled
// value would not be exact.
void Rescale(const TDifferenceInputs& in, bool standardized, TTaskScale& x, TTaskScale& y) {
    const TTaskScale x0{in.ControlMeanX, in.ControlSdX, in.PatientX};
    const TTaskScale y0{in.ControlMeanY, in.ControlSdY, in.PatientY};
    if (standardized) {
        if (!Scaled(x0.Mean, x0.Sd, x0.Patient, ShiftToUnit(x0.Sd), x)) {
            x = x0;
        }
        if (!Scaled(y0.Mean, y0.Sd, y0.Patient, ShiftToUnit(y0.Sd), y)) {
            y = y0;
        }
        return;
    }
    const int shift = ShiftToUnit(std::fmax(x0.Sd, y0.Sd));
    if (!Scaled(x0.Mean, x0.Sd, x0.Patient, shift, x) ||
        !Scaled(y0.Mean, y0.Sd, y0.Patient, shift, y)) {
        x = x0;
        y = y0;
    }
}

} // namespace

TDifferenceAnalysisResult BayesianDifferenceWithPrior(const TDifferenceInputs& inputs,
                                                      const TRunContext& context) {
    const int n = inputs.ControlN;
    const bool calibrated = inputs.Prior == TDifferencePrior::Calibrated;
    const bool standardized = inputs.Standardized;
    const bool greater = inputs.Alternative == TAlternative::Greater;
    const std::int32_t draws = inputs.Iterations;
    if (calibrated && n < 4) {
        throw EArgumentError("The calibrated prior needs at least 4 controls (its inverse Wishart "
                             "draw has n - 2 degrees of freedom); use the standard prior.");
    }
    TTaskScale x{};
    TTaskScale y{};
    Rescale(inputs, standardized, x, y);
    const double r = inputs.ControlCorrelation;

    Start_uniform_random_stream(inputs.Seed);
    const std::uint64_t drawn_before = Uniform_draws;
    Clear_fp_faults();
    // Bartlett's decomposition for a 2 x 2 Wishart with nu df takes
    // chi-square deviates with nu and nu - 1 df.
    const int nu = calibrated ? n - 2 : n;
    auto chi_nu = std::make_unique<tChi_square_distribution>(static_cast<ld>(nu));
    auto chi_nu1 = std::make_unique<tChi_square_distribution>(static_cast<ld>(nu - 1));
    auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);

    // The scale matrix: the sums of squares and products (standard), or
    // (n - 2)/(n - 1) of them (calibrated).
    const int scale_df = calibrated ? n - 2 : n - 1;
    const double a11 = static_cast<double>(static_cast<ld>(x.Sd) * x.Sd * scale_df);
    const double a22 = static_cast<double>(static_cast<ld>(y.Sd) * y.Sd * scale_df);
    const double a12 = static_cast<double>(static_cast<ld>(x.Sd) * y.Sd * r * scale_df);
    TMatrix A;
    A(1, 1) = a11;
    A(1, 2) = a12;
    A(2, 1) = a12;
    A(2, 2) = a22;
    TBartlettWishart2x2 wishart(A);

    const ld sqrt_n = std::sqrt(static_cast<ld>(n));
    // Reserved, not filled: the pages of a large sample are touched only as
    // the draws arrive, so that a run asked to stop stops at once instead of
    // after zeroing them all.
    std::vector<double> z_sample;
    std::vector<double> p_sample;
    z_sample.reserve(static_cast<std::size_t>(draws));
    p_sample.reserve(static_cast<std::size_t>(draws));
    ld sum = 0;
    std::int64_t rejections_left = RejectionsPerDraw * draws;
    std::int64_t rejections = 0;
    TMatrix V, Sigma, K;
    for (std::int32_t i = 0; i < draws; ++i) {
        if (i % IterationsBetweenStopChecks == 0) {
            context.StopIfCancelled();
        }
        for (;;) {
            const ld u1 = chi_nu->Random_value();
            const ld u2 = chi_nu1->Random_value();
            const ld z0 = normal->Random_value();
            wishart.Draw(u1, u2, z0, V);
            if (!calibrated) {
                InvertOrFail2x2(V, Sigma);
                break;
            }
            // Sigma = inverse(V) has the correlation -V12 / sqrt(V11 V22), so a
            // rejected draw needs no inverse.
            const ld rho = -V(1, 2) / std::sqrt(V(1, 1) * V(2, 2));
            const ld u = Uniform_random();
            if (u * u <= 1 - rho * rho) {
                InvertOrFail2x2(V, Sigma);
                break;
            }
            ++rejections;
            if (--rejections_left < 0 ||
                (rejections >= RejectionsBeforeRateCheck &&
                 rejections > 2 * RejectionsPerDraw * (static_cast<std::int64_t>(i) + 1))) {
                throw EArgumentError(
                    "The calibrated prior rejected almost every draw (the correlation is too "
                    "close to -1 or 1 for it); use the standard prior.");
            }
        }
        Cholesky2x2(Sigma, K);

        // The population means given the covariance draw.
        const double z1 = static_cast<double>(normal->Random_value());
        const double z2 = static_cast<double>(normal->Random_value());
        const double mu_x = static_cast<double>(K(1, 1) * z1 / sqrt_n + x.Mean);
        const double mu_y = static_cast<double>((K(2, 1) * z1 + K(2, 2) * z2) / sqrt_n + y.Mean);

        double zd = 0;
        if (standardized) {
            const double zx =
                static_cast<double>((static_cast<ld>(x.Patient) - mu_x) / std::sqrt(Sigma(1, 1)));
            const double zy =
                static_cast<double>((static_cast<ld>(y.Patient) - mu_y) / std::sqrt(Sigma(2, 2)));
            const double rho =
                static_cast<double>(Sigma(1, 2) / std::sqrt(Sigma(1, 1) * Sigma(2, 2)));
            zd = static_cast<double>((static_cast<ld>(zx) - zy) /
                                     std::sqrt(2 - 2 * static_cast<ld>(rho)));
        } else {
            const ld difference =
                (static_cast<ld>(x.Patient) - mu_x) - (static_cast<ld>(y.Patient) - mu_y);
            zd = static_cast<double>(difference /
                                     std::sqrt(Sigma(1, 1) + Sigma(2, 2) - 2 * Sigma(1, 2)));
        }
#if TARVELIN_FP_FLAGS
        if (!std::isfinite(zd) && Fp_fault_raised()) {
            Raise_fp_fault();
        }
#else
        Raise_fp_fault_in(zd);
#endif
        const double p = LibraryNormalCdfOfDraw(*normal, greater ? -zd : zd);
        z_sample.push_back(zd);
        p_sample.push_back(p);
        sum = sum + p;
    }
    Raise_fp_fault();

    TDifferenceAnalysisResult result;
    DifferenceEffectSizes(inputs, result);
    result.Df = calibrated ? n - 2 : n - 1;
    result.HasInterval = true;
    result.IntervalOnZD = !standardized;

    std::int32_t low_position = 0;
    std::int32_t high_position = 0;
    QuantilePositions(draws, inputs.Level, low_position, high_position);
    result.ZLower = OrderStatistic(z_sample, low_position);
    result.ZUpper = OrderStatistic(z_sample, high_position);
    const ld low = 100 * static_cast<ld>(OrderStatistic(p_sample, low_position));
    const ld high = 100 * static_cast<ld>(OrderStatistic(p_sample, high_position));

    ld percent = sum / draws * 100;
    bool upper_tail = greater;
    const bool two_sided = inputs.Alternative == TAlternative::TwoSided;
    if (two_sided && percent > 50) {
        percent = 100 - percent;
        upper_tail = true;
    }
    result.Side = upper_tail ? TBeyondSide::Above : TBeyondSide::Below;
    result.Percent = percent;
    result.PValue = two_sided ? percent / 50 : sum / draws;
    if (two_sided && upper_tail) {
        result.PercentLower = static_cast<double>(100 - high);
        result.PercentUpper = static_cast<double>(100 - low);
    } else {
        result.PercentLower = static_cast<double>(low);
        result.PercentUpper = static_cast<double>(high);
    }
    Raise_fp_fault();
    Check_stream_draws(drawn_before);
    return result;
}
