#include "analysis/bayesian_standardized_difference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "analysis/run_case_analysis.h"
#include "analysis/shared/bartlett_2x2.h"
#include "analysis/shared/standard_normal_cdf.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"
#include "distrib/uniform_random.h"
#include "analysis/case_too_extreme.h"
#include "matrix_handling/matrix.h"
#include "matrix_handling/matrix_2x2.h"

namespace {

// One task's control mean, standard deviation and patient score.
struct TTaskScale {
    double Mean;
    double Sd;
    double Patient;
};

// The task's values multiplied by the power of two that brings the standard
// deviation into [1, 2). The test's statistics are ratios in which every
// quantity of a task carries the same power of two, so multiplying by a
// power of two (exact in binary floating point) changes none of them, bit for
// bit. It keeps the scatter matrices clear of the inverse's absolute pivot
// threshold (1e-10), which would otherwise reject tiny standard deviations
// and, inside the draws, large ones. Values that would leave the normal range
// when scaled are kept as they are.
TTaskScale Rescaled(double mean, double sd, double patient) {
    int exponent = 0;
    (void)std::frexp(sd, &exponent);
    const int shift = 1 - exponent;
    const TTaskScale scaled{std::ldexp(mean, shift), std::ldexp(sd, shift),
                            std::ldexp(patient, shift)};
    const bool exact = std::ldexp(scaled.Mean, -shift) == mean &&
                       std::ldexp(scaled.Sd, -shift) == sd &&
                       std::ldexp(scaled.Patient, -shift) == patient;
    if (!exact) {
        return TTaskScale{mean, sd, patient};
    }
    return scaled;
}

} // namespace

TBsdtResult BayesianDifferenceTest(const TCaseInputs& inputs) {
    using ld = long double;
    const int n = inputs.ControlN;
    const TTaskScale x = Rescaled(inputs.ControlMeanX, inputs.ControlSdX, inputs.PatientX);
    const TTaskScale y = Rescaled(inputs.ControlMeanY, inputs.ControlSdY, inputs.PatientY);
    const double r = inputs.ControlCorrelation;

    // The generator restarts at every test, so the same inputs always give
    // the same sample. Faults left by earlier work are not this test's.
    Reset_uniform_random();
    Clear_fp_faults();
    auto chi_n = std::make_unique<tChi_square_distribution>(static_cast<ld>(n));
    auto chi_n1 = std::make_unique<tChi_square_distribution>(static_cast<ld>(n - 1));
    auto normal = std::make_unique<tNormal_distribution>(0.0L, 1.0L);

    // The control sample's sums of squares and cross-products, its inverse,
    // and the Cholesky factor of the inverse with its transpose.
    const double a11 = static_cast<double>(static_cast<ld>(x.Sd) * x.Sd * (n - 1));
    const double a22 = static_cast<double>(static_cast<ld>(y.Sd) * y.Sd * (n - 1));
    const double a12 = static_cast<double>(static_cast<ld>(x.Sd) * y.Sd * r * (n - 1));
    TMatrix A;
    A(1, 1) = a11;
    A(1, 2) = a12;
    A(2, 1) = a12;
    A(2, 2) = a22;
    TBartlettWishart2x2 wishart(A);

    const ld sqrt_n = std::sqrt(static_cast<ld>(n));
    std::vector<double> sample(BsdtIterations);
    ld sum = 0;
    for (int i = 1; i <= BsdtIterations; ++i) {
        const ld u1 = chi_n->Random_value();
        const ld u2 = chi_n1->Random_value();
        const ld z0 = normal->Random_value();

        // Bartlett's decomposition: transpose(E) E is a Wishart draw with n
        // degrees of freedom and identity scale; L W transpose(L) has scale
        // inverse(A), and its inverse is the draw of the population's
        // covariance matrix (inverse Wishart with scale A).
        const TMatrix2 V = wishart.Draw2(u1, u2, z0);
        TMatrix2 Sigma;
        if (!TryInvert2(V, Sigma)) {
            throw ECaseTooExtreme(DifferenceTooExtremeMessage);
        }
        const TMatrix2 K = Cholesky2(Sigma);

        // The population means given the covariance draw.
        const double z1 = static_cast<double>(normal->Random_value());
        const double z2 = static_cast<double>(normal->Random_value());
        const double mu_x = static_cast<double>(K.A11 * z1 / sqrt_n + x.Mean);
        const double mu_y = static_cast<double>((K.A21 * z1 + K.A22 * z2) / sqrt_n + y.Mean);

        const double zx =
            static_cast<double>((static_cast<ld>(x.Patient) - mu_x) / std::sqrt(Sigma.A11));
        const double zy =
            static_cast<double>((static_cast<ld>(y.Patient) - mu_y) / std::sqrt(Sigma.A22));
        const double rho = static_cast<double>(Sigma.A12 / std::sqrt(Sigma.A11 * Sigma.A22));
        const double zd = static_cast<double>((static_cast<ld>(zx) - zy) /
                                              std::sqrt(2 - 2 * static_cast<ld>(rho)));
        // A fault in this draw (which leaves zD infinite or NaN) ends the
        // test here rather than as an argument error of the distribution
        // function fed a NaN; any other fault ends the run after the test.
#if TARVELIN_FP_FLAGS
        if (!std::isfinite(zd) && Fp_fault_raised()) {
            Raise_fp_fault();
        }
#else
        Raise_fp_fault_in(zd);
#endif

        // A draw beyond 2^16 SDs (a correlation near 1 makes the difference's
        // SD tiny) counts as 0 or 1, the tail there to every digit, where
        // the library's distribution function takes no argument that large.
        const double p = StandardLibraryNormalCdfOfDraw(zd);
        sample[static_cast<std::size_t>(i - 1)] = p;
        sum = sum + p;
    }
    normal.reset();
    chi_n.reset();
    chi_n1.reset();

    // The mean of the sample, turned to the tail the patient lies in.
    TBsdtResult result;
    ld percent = sum / BsdtIterations * 100;
    bool upper_tail = false;
    if (percent > 50) {
        percent = 100 - percent;
        upper_tail = true;
    }
    result.PValue = static_cast<double>(percent / 50);
    // The 2500th and 97500th smallest values, selected (Hoare's FIND, as
    // std::nth_element does it, in linear time) rather than sorted: the k-th
    // smallest value is the same whatever the order of equal values.
    const int low_position = static_cast<int>(std::nearbyint(BsdtIterations * 0.025));
    const int high_position = static_cast<int>(std::nearbyint(BsdtIterations * 0.975));
    const auto high_place = sample.begin() + (high_position - 1);
    std::nth_element(sample.begin(), high_place, sample.end());
    const auto low_place = sample.begin() + (low_position - 1);
    std::nth_element(sample.begin(), low_place, high_place);
    const ld low = 100 * static_cast<ld>(*low_place);
    const ld high = 100 * static_cast<ld>(*high_place);
    if (upper_tail) {
        result.PercentLower = static_cast<double>(100 - high);
        result.PercentUpper = static_cast<double>(100 - low);
    } else {
        result.PercentLower = static_cast<double>(low);
        result.PercentUpper = static_cast<double>(high);
    }
    result.PercentEstimate = percent;
    return result;
}
