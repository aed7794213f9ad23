// Tails of the non-central t distribution as an integral over the law of
// S = sqrt(V / nu), taken by Gauss-Legendre quadrature about the integrand's
// one peak. See the header for the formula.
#include "non_central_t_tail.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "argument_checks.h"

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr long double Inverse_sqrt_2 = 0.707106781186547524400844362104849039L;
constexpr long double Half_log_2_pi = 0.918938533204672741780329736405617640L;

// Points of the Gauss-Legendre rule on each panel. The rule's error on a
// panel [a, b] is (b - a)^(2N+1) (N!)^4 / ((2N + 1) ((2N)!)^3) f^(2N)(xi)
// (Abramowitz and Stegun 25.4.30). About the peak the integrand is close to
// a Gaussian of the curvature's width w, whose 2N-th derivative is below
// 1.09 sqrt((2N)!) w^-2N (Cramer's bound on Hermite functions); in the zone
// where Phi turns, Phi(t s - delta) has derivatives below 0.44 sqrt((2N-1)!)
// |t|^2N. With N = 20 on panels at most 4 widths (4 / |t| in the zone) wide
// the error is below 1e-23 of the peak value per panel, far below the
// rounding of the sums. Against the same quadrature with panels a tenth as
// wide, over t in [-60, 60], delta in [-70, 70] and 2 to 10^4 degrees of
// freedom, log P differs by at most 1e-17 (3e-17 at 10^6 degrees of freedom,
// the rounding of nu (log s - (s^2 - 1) / 2) there).
constexpr int Rule_points = 20;

// The quadrature's two settings: the widest panel, in curvature widths about
// the peak and in units of 1 / |t| where Phi turns, and the reach (below).
// The rough one, for the first steps of a search, has panels twice as wide
// (an error bound 2^41 times the full one's, some 1e-11 of the peak) and a
// reach of e^-30: about 1e-10 relative in P, at half the nodes.
struct tQuadrature_setting {
    long double Panel_widths;
    long double Log_reach;
};

// The integrand is taken where it exceeds e^-Log_reach of its peak: what lies
// beyond is below 1e-21 of the integral at the full setting (the integrand is
// log-concave, so its
// tails fall off at least exponentially).
constexpr tQuadrature_setting Full_setting{4, 50};
constexpr tQuadrature_setting Rough_setting{8, 30};

struct tGauss_legendre {
    std::array<long double, Rule_points> Node{}; // on [-1, 1]
    std::array<long double, Rule_points> Weight{};
};

// The nodes are the roots of the Legendre polynomial P_N, found by Newton's
// iteration from Chebyshev-like starting points, with the weights
// 2 / ((1 - x^2) P_N'(x)^2).
const tGauss_legendre& Rule() {
    static const tGauss_legendre rule = [] {
        tGauss_legendre r;
        constexpr int n = Rule_points;
        for (int i = 0; i < (n + 1) / 2; ++i) {
            long double x = std::cos(Pi * (i + 0.75L) / (n + 0.5L));
            long double derivative = 0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                long double p1 = 1;
                long double p2 = 0;
                for (int j = 1; j <= n; ++j) {
                    const long double p3 = p2;
                    p2 = p1;
                    p1 = ((2 * j - 1) * x * p2 - (j - 1) * p3) / j;
                }
                derivative = n * (x * p1 - p2) / (x * x - 1);
                const long double previous = x;
                x = previous - p1 / derivative;
                if (std::fabs(x - previous) <= 1e-19L) {
                    break;
                }
            }
            const long double weight = 2 / ((1 - x * x) * derivative * derivative);
            r.Node[i] = -x;
            r.Node[n - 1 - i] = x;
            r.Weight[i] = weight;
            r.Weight[n - 1 - i] = weight;
        }
        return r;
    }();
    return rule;
}

// log(1 + u) - u without the cancellation of the two near s = 1, where the
// chi law of a large sample lies.
long double Log_one_plus_less(long double u) {
    if (std::fabs(u) >= 0.125L) {
        return std::log1p(u) - u;
    }
    long double power = u * u;
    long double sum = 0;
    for (int k = 2; k < 60; ++k) {
        const long double term = power / k;
        sum += (k % 2 == 0) ? -term : term;
        if (std::fabs(term) <= 1e-22L * std::fabs(sum)) {
            break;
        }
        power *= u;
    }
    return sum;
}

// The ratio phi(x) / Phi(x).
long double Mills_inverse(long double x) {
    return std::exp(-0.5L * x * x - Half_log_2_pi - LogStandardNormalCdf(x));
}

// log of the integrand, up to a constant: log f_S(s) + log Phi(t s - delta),
// the second term left out for the chi law alone. log f_S is written about
// s = 1 as nu (log s - (s^2 - 1) / 2) - log s, so that its terms stay small
// where the law has its mass.
struct tIntegrand {
    long double Nu;
    long double T;
    long double Delta;
    bool With_normal;

    // Far from s = 1 as (nu - 1) log s - nu (u + u^2 / 2), u = s - 1, so that
    // near s = 0 (the peak of the chi law with one degree of freedom) the
    // two logarithms of s do not meet as infinities.
    long double Chi_log(long double s) const {
        const long double u = s - 1;
        if (std::fabs(u) >= 0.125L) {
            return (Nu - 1) * std::log(s) - Nu * (u + 0.5L * u * u);
        }
        return Nu * (Log_one_plus_less(u) - 0.5L * u * u) - std::log(s);
    }

    long double Log(long double s) const {
        long double value = Chi_log(s);
        if (With_normal) {
            value += LogStandardNormalCdf(T * s - Delta);
        }
        return value;
    }

    // First and second derivative of Log at s.
    void Slopes(long double s, long double& first, long double& second) const {
        first = (Nu - 1) / s - Nu * s;
        second = -(Nu - 1) / (s * s) - Nu;
        if (With_normal) {
            const long double x = T * s - Delta;
            const long double m = Mills_inverse(x);
            first += T * m;
            second -= T * T * m * (m + x);
        }
    }
};

// The integrals of f_S(s) phi(x) and f_S(s) x phi(x), x = t s - delta, on the
// nodes of the tail's own quadrature, in the same scale (divided by the
// integrand's peak).
struct tDensity_sums {
    long double Phi = 0;
    long double X_phi = 0;
};

// Integral of exp(Log(s) - Log(peak)) over s > 0, with log of the peak value
// in log_peak; with the normal factor, the integrals of the density's terms
// in density_sums when asked.
long double Integral_about_peak(const tIntegrand& f, long double& log_peak,
                                tDensity_sums* density_sums = nullptr,
                                const tQuadrature_setting& setting = Full_setting) {
    const long double Log_reach = setting.Log_reach;
    const long double Panel_widths = setting.Panel_widths;
    // The peak: the derivative falls from positive to negative. A bracket
    // [lower, upper] by doubling, then Newton steps kept inside it.
    long double first = 0;
    long double second = 0;
    long double lower = 0;
    long double upper = 1;
    for (int i = 0; i < 16000; ++i) {
        f.Slopes(upper, first, second);
        if (!(first > 0)) {
            break;
        }
        lower = upper;
        upper *= 2;
    }
    long double s = lower > 0 ? lower : upper / 2;
    for (int i = 0; i < 400; ++i) {
        f.Slopes(s, first, second);
        if (first > 0) {
            lower = s;
        } else {
            upper = s;
        }
        long double next = s - first / second;
        if (!(next > lower && next < upper)) {
            next = lower + (upper - lower) / 2;
        }
        // (A peak at s = 0, one degree of freedom and Phi near 1, is
        // approached by halving: settled once below 1e-30.)
        const bool settled =
            std::fabs(next - s) <= 1e-13L * s || upper - lower <= 1e-13L * upper || upper <= 1e-30L;
        s = next;
        if (settled) {
            break;
        }
    }
    f.Slopes(s, first, second);
    const long double width = 1 / std::sqrt(-second);
    log_peak = f.Log(s);
    const long double floor_value = log_peak - Log_reach;

    // The range where the integrand exceeds e^-Log_reach of its peak: a first
    // step of sqrt(2 Log_reach) widths, where a Gaussian of the peak's
    // curvature reaches the floor, then steps of the curvature's width
    // (doubled after eight steps, for a tail that falls slowly). Beyond the
    // peak a log-concave function only falls, so the first point below the
    // floor ends the range.
    const long double first_step = std::sqrt(2 * Log_reach) * width;
    long double right = s;
    long double step = first_step;
    for (int i = 0; i < 200; ++i) {
        right += step;
        step = i == 0 ? width : (i >= 8 ? 2 * step : step);
        if (f.Log(right) < floor_value) {
            break;
        }
    }
    long double left = s;
    step = first_step;
    for (int i = 0; i < 200; ++i) {
        left -= step;
        step = i == 0 ? width : (i >= 8 ? 2 * step : step);
        if (left <= 0) {
            left = 0;
            break;
        }
        if (f.Log(left) < floor_value) {
            break;
        }
    }

    // Panels of at most Panel_widths widths (the integrand is smooth across
    // its peak, so the range is not split there). Where
    // t s - delta crosses [-10, 10], Phi turns from its quadratic logarithm to
    // 1 over a stretch of s that may be far narrower than the peak's width (a
    // large t), so there the panels are at most Panel_widths / |t| wide.
    std::array<long double, 5> cuts{left, right, right, right, right};
    long double zone_low = 1;
    long double zone_high = 0; // an empty zone unless the normal factor has one
    if (f.With_normal && f.T != 0) {
        zone_low = (f.Delta - 10) / f.T;
        zone_high = (f.Delta + 10) / f.T;
        if (zone_low > zone_high) {
            std::swap(zone_low, zone_high);
        }
        cuts[3] = std::clamp(zone_low, left, right);
        cuts[4] = std::clamp(zone_high, left, right);
    }
    std::sort(cuts.begin(), cuts.end());
    const tGauss_legendre& rule = Rule();
    long double sum = 0;
    for (std::size_t piece = 0; piece + 1 < cuts.size(); ++piece) {
        const long double start = cuts[piece];
        const long double length = cuts[piece + 1] - start;
        if (!(length > 0)) {
            continue;
        }
        const long double centre = start + length / 2;
        long double panel_width = Panel_widths * width;
        if (centre > zone_low && centre < zone_high) {
            panel_width = std::fmin(panel_width, Panel_widths / std::fabs(f.T));
        }
        const long double count = std::fmin(4000.0L, std::ceil(length / panel_width));
        const int panels = count < 1 ? 1 : static_cast<int>(count);
        const long double h = length / panels;
        for (int panel = 0; panel < panels; ++panel) {
            const long double middle = start + (panel + 0.5L) * h;
            long double panel_sum = 0;
            long double panel_phi = 0;
            long double panel_x_phi = 0;
            for (int k = 0; k < Rule_points; ++k) {
                const long double x = middle + 0.5L * h * rule.Node[k];
                if (!(x > 0)) {
                    continue;
                }
                if (density_sums == nullptr || !f.With_normal) {
                    panel_sum += rule.Weight[k] * std::exp(f.Log(x) - log_peak);
                    continue;
                }
                // f_S phi = f_S Phi (phi / Phi), phi / Phi from log Phi.
                const long double z = f.T * x - f.Delta;
                const long double log_cdf = LogStandardNormalCdf(z);
                const long double chi_log = f.Chi_log(x);
                const long double value = std::exp(chi_log + log_cdf - log_peak);
                const long double density =
                    value * std::exp(-0.5L * z * z - Half_log_2_pi - log_cdf);
                panel_sum += rule.Weight[k] * value;
                panel_phi += rule.Weight[k] * density;
                panel_x_phi += rule.Weight[k] * z * density;
            }
            sum += 0.5L * h * panel_sum;
            if (density_sums != nullptr) {
                density_sums->Phi += 0.5L * h * panel_phi;
                density_sums->X_phi += 0.5L * h * panel_x_phi;
            }
        }
    }
    return sum;
}

// log of the integral of f_S's unnormalized density, for the last nu asked
// (per thread: a search asks at one nu many times).
long double Log_chi_normalizer(long double nu) {
    thread_local long double cached_nu = -1;
    thread_local long double cached_value = 0;
    if (nu != cached_nu) {
        long double log_peak = 0;
        const long double integral = Integral_about_peak(tIntegrand{nu, 0, 0, false}, log_peak);
        cached_value = log_peak + std::log(integral);
        cached_nu = nu;
    }
    return cached_value;
}

} // namespace

long double LogStandardNormalCdf(long double x) {
    if (x > 0) {
        return std::log1p(-0.5L * std::erfc(x * Inverse_sqrt_2));
    }
    if (x > -37) {
        return std::log(0.5L * std::erfc(-x * Inverse_sqrt_2));
    }
    // Far out: Phi(x) = phi(x) / |x| (1 - 1/x^2 + 3/x^4 - 15/x^6 ...), whose
    // ninth term is below 3e-21 for |x| >= 37. (erfc itself would underflow
    // where long double has only the double's range, as under Emscripten,
    // from about x = -38.)
    const long double r = 1 / (x * x);
    long double term = 1;
    long double sum = 1;
    for (int k = 1; k <= 8; ++k) {
        term *= -(2 * k - 1) * r;
        sum += term;
    }
    return -0.5L * x * x - Half_log_2_pi - std::log(-x) + std::log(sum);
}

long double LogNonCentralTLowerTail(long double t, long double nu, long double delta) {
    if (!std::isfinite(t) || !std::isfinite(delta) || !(nu >= 1) || !std::isfinite(nu)) {
        throw EArgumentError("The non-central t tail needs a finite t and non-centrality and at "
                             "least one degree of freedom");
    }
    long double log_peak = 0;
    const long double integral = Integral_about_peak(tIntegrand{nu, t, delta, true}, log_peak);
    return log_peak + std::log(integral) - Log_chi_normalizer(nu);
}

TNonCentralTLowerTailSlopes LogNonCentralTLowerTailSlopes(long double t, long double nu,
                                                          long double delta, bool rough) {
    if (!std::isfinite(t) || !std::isfinite(delta) || !(nu >= 1) || !std::isfinite(nu)) {
        throw EArgumentError("The non-central t tail needs a finite t and non-centrality and at "
                             "least one degree of freedom");
    }
    long double log_peak = 0;
    tDensity_sums sums;
    const long double integral = Integral_about_peak(tIntegrand{nu, t, delta, true}, log_peak,
                                                     &sums, rough ? Rough_setting : Full_setting);
    // P = I / N, dP/d delta = -J / N and d2P/d delta2 = -K / N, with I, J, K
    // the integrals of f_S Phi, f_S phi and f_S x phi (phi' = -x phi).
    TNonCentralTLowerTailSlopes slopes;
    slopes.Log = log_peak + std::log(integral) - Log_chi_normalizer(nu);
    const long double ratio = sums.Phi / integral;
    slopes.First = -ratio;
    slopes.Second = -sums.X_phi / integral - ratio * ratio;
    return slopes;
}

long double NonCentralTLowerTail(long double t, long double nu, long double delta) {
    return std::exp(LogNonCentralTLowerTail(t, nu, delta));
}

long double NonCentralTUpperTail(long double t, long double nu, long double delta) {
    return std::exp(LogNonCentralTLowerTail(-t, nu, -delta));
}
