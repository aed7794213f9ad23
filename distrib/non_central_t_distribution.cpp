// Non-central t distribution. Density and distribution function follow the
// Poisson-mixture series of Lenth's Algorithm AS 243 (Appl. Statist. 38,
// 185-189, 1989), with three changes: the sum starts at the Poisson mode
// rather than at 0, runs downward only as far as eight standard deviations
// below the mode, and runs upward until the remaining Poisson mass times the
// remaining beta tail is below 2.5e-12.
#include "non_central_t_distribution.h"

#include <cmath>
#include <cstdint>

#include "argument_checks.h"
#include "fp_faults.h"
#include "special_functions.h"

namespace {

// The series indices are 32-bit integers in the published algorithm, so the
// Poisson mean delta^2 / 2 must stay below 2^31: |delta| below 65536.
// The indices themselves are held in 64 bits, since the upward pass runs a
// little beyond the Poisson mean.
constexpr long double Noncentrality_series_limit = 65536.0L;

// The common opening of Density and Distribution_function after the central
// and the out-of-support cases: reflection to a non-negative non-centrality,
// Poisson mean, lowest and starting indices, sign of x and the beta argument.
struct tSeries_start {
    bool Reflected;
    long double X;      // the argument after reflection
    long double Delta;  // |delta|
    long double Lambda; // Poisson mean delta^2 / 2
    long double Half_nu;
    std::int64_t K_low;
    std::int64_t K;
    long double Sign; // +1 for x >= 0, -1 otherwise
    long double Y;    // x^2 / (x^2 + nu)
};

// lambda rounded to the nearest integer, halves to even.
std::int64_t Round_half_even(long double lambda) {
    const long double lower = std::floor(lambda);
    const long double fraction = lambda - lower;
    std::int64_t k = static_cast<std::int64_t>(lower);
    if (fraction > 0.5L || (fraction == 0.5L && k % 2 != 0)) {
        ++k;
    }
    return k;
}

tSeries_start Start_series(long double x, long double nu, long double delta) {
    tSeries_start s{};
    s.Reflected = delta < 0;
    s.X = s.Reflected ? -x : x;
    s.Delta = s.Reflected ? -delta : delta;
    if (!(s.Delta < Noncentrality_series_limit)) {
        throw EArgumentError("The non-centrality of the non-central t distribution must lie "
                             "between -65536 and 65536");
    }
    s.Lambda = s.Delta * s.Delta / 2;
    s.Half_nu = nu / 2;
    s.K_low = Floor_value(s.Lambda - 8 * std::sqrt(s.Lambda));
    if (s.K_low < 0) {
        s.K_low = 0;
    }
    s.K = Round_half_even(s.Lambda);
    s.Sign = s.X >= 0 ? 1.0L : -1.0L;
    s.Y = s.X * s.X / (s.X * s.X + nu);
    return s;
}

// Largest argument of exp that stays finite in extended precision (about
// 11356.5), less a margin.
#if defined(__EMSCRIPTEN__)
// Under Emscripten long double is a 128-bit software type whose exp, log and
// pow work in double range: exp overflows beyond about 709.8 and y^a
// underflows below about 1e-308. The factors are combined as one logarithm
// once the coefficient alone passes e^300, so that neither the coefficient
// overflows nor a power that underflows to 0 loses a term that matters (a
// term with the coefficient below e^300 and a power below 1e-308 is below
// 1e-178).
constexpr long double Max_exp_argument = 300.0L;
#else
constexpr long double Max_exp_argument = 11000.0L;
#endif

// exp(log_coefficient) * y^a * (1 - y)^b: a starting term of the series, the
// coefficient being a ratio of gamma functions. It is evaluated as written
// while the coefficient is finite. For large degrees of freedom with a large
// Poisson mode (n in the thousands) the coefficient alone overflows extended
// precision although the term is small, so there the three factors are
// combined as one logarithm instead.
long double Beta_term(long double log_coefficient, long double y, long double a, long double b) {
    if (log_coefficient < Max_exp_argument) {
        return std::exp(log_coefficient) * Power_real(y, a) * Power_real(1 - y, b);
    }
    if (y <= 0 || y >= 1) {
        return 0; // a power of 0 with a positive exponent
    }
    return std::exp(log_coefficient + a * std::log(y) + b * std::log1p(-y));
}

void Check_argument(long double x) {
    if (std::isnan(x)) {
        throw EArgumentError("The argument of the non-central t distribution is not a number");
    }
}

[[noreturn]] void Series_failed() {
    throw EMathError("Invalid floating point operation in the non-central t series");
}

using tPoisson_weights = tNon_central_t_distribution::tPoisson_weights;

// Steps of a forward pass whose beta terms are computed together.
constexpr std::size_t Block_steps = 64;

// Fills w with the starting weights at index k, scale e^(-lambda) lambda^k / k!
// and scale delta e^(-lambda) lambda^k / (sqrt 2 Gamma(k + 3/2)), and with the
// downward sequences to the lowest index, unless w already holds them. The
// arithmetic is that of the series loops, step for step, so every weight is
// the value the loops would compute. None of it can raise a fault: lambda is
// positive (a non-centrality nearly 0 never reaches the series), the
// exponents are logarithms of Poisson probabilities, and the weights shrink
// away from the mode.
void Prepare_weights(tPoisson_weights& w, const tSeries_start& st, std::int64_t k,
                     long double scale) {
    if (w.Delta == st.Delta && w.K == k) {
        return;
    }
    const long double lambda = st.Lambda;
    const long double delta = st.Delta;
    const long double kk = static_cast<long double>(k);
    w.P0 = scale * std::exp(kk * std::log(lambda) - lambda - Log_gamma(kk + 1));
    w.Q0 = scale * delta *
           std::exp(kk * std::log(lambda) - lambda - 0.5L * std::log(2.0L) - Log_gamma(kk + 1.5L));
    w.P_down.clear();
    w.Q_down.clear();
    w.P_up.clear();
    w.Q_up.clear();
    if (k > st.K_low) {
        w.P_down.reserve(static_cast<std::size_t>(k - st.K_low));
        w.Q_down.reserve(static_cast<std::size_t>(k - st.K_low));
    }
    long double p = w.P0;
    long double q = w.Q0;
    long double s = 0.5L - w.P0;
    for (std::int64_t j = k - 1; j >= st.K_low; --j) {
        const long double jj = static_cast<long double>(j);
        p = p * (jj + 1) / lambda;
        q = q * (jj + 1.5L) / lambda;
        s = s - p;
        w.P_down.push_back(p);
        w.Q_down.push_back(q);
    }
    w.S_after_down = s;
    w.Delta = st.Delta;
    w.K = k;
}

// Makes sure the upward sequences of w hold entry i (index K + 1 + i),
// extending them by the upward recurrence of the series.
inline void Reach_up(tPoisson_weights& w, std::size_t i, long double lambda) {
    while (w.P_up.size() <= i) {
        const std::size_t count = w.P_up.size();
        const long double jj = static_cast<long double>(w.K + 1 + static_cast<std::int64_t>(count));
        const long double p = count == 0 ? w.P0 : w.P_up.back();
        const long double q = count == 0 ? w.Q0 : w.Q_up.back();
        w.P_up.push_back(p * lambda / jj);
        w.Q_up.push_back(q * lambda / (jj + 0.5L));
    }
}

} // namespace

tNon_central_t_distribution::tNon_central_t_distribution(long double nu, long double delta) {
    Parameter_count = 2;
    Parameters[1].Integer_only = false;
    Parameters[1].Lower_limit = 0;
    Parameters[1].Upper_limit = Integer_limit;
    Parameters[2].Integer_only = false;
    Parameters[2].Lower_limit = -Integer_limit;
    Parameters[2].Upper_limit = Integer_limit;
    Central_t = std::make_unique<tT_distribution>(nu);
    Set_parameters(nu, delta, 0);
}

bool tNon_central_t_distribution::Set_parameters(long double p1, long double p2, long double p3) {
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Degrees_of_freedom = p1;
    Noncentrality = p2;
    Central_t->Set_parameters(p1, 0, 0);
    return result;
}

long double tNon_central_t_distribution::Distribution_function(long double x) const {
    Check_argument(x);
    if (Nearly_equal(Noncentrality, 0)) {
        return Central_t->Distribution_function(x);
    }
    if (!In_support(x)) {
        return tContinuous_distribution::Distribution_function(x);
    }
    const long double nu = Degrees_of_freedom;
    const tSeries_start st = Start_series(x, nu, Noncentrality);
    const long double lambda = st.Lambda;
    const long double m = st.Half_nu;
    const long double y = st.Y;
    const long double a_sign = st.Sign;
    const std::int64_t k = st.K;
    const long double kk = static_cast<long double>(k);

    // Starting values at the Poisson mode k.
    tPoisson_weights& w = Distribution_weights;
    Prepare_weights(w, st, k, 0.5L);
    const long double p0 = w.P0;
    const long double q0 = w.Q0;
    const long double o0 = Beta_i(y, kk + 0.5L, m);
    const long double e0 = Beta_i(y, kk + 1, m);
    const long double go0 =
        Beta_term(Log_gamma(kk + 0.5L + m) - Log_gamma(kk + 1.5L) - Log_gamma(m), y, kk + 0.5L, m);
    const long double ge0 =
        Beta_term(Log_gamma(kk + 1 + m) - Log_gamma(kk + 2) - Log_gamma(m), y, kk + 1, m);
    long double f = 0.5L * (1 - Gamma_p(lambda, 0.5L)) + a_sign * p0 * o0 + q0 * e0;

    // Backward pass, from k - 1 down to the lowest index. Its first loop runs
    // the two beta-term recurrences, which depend only on their own previous
    // values; the second sums. This is the one loop of the series split in
    // two, the same operations in the same order: it keeps few extended values
    // live at once, so that the running sums stay in the x87 registers
    // instead of going through memory on every step.
    const std::size_t down = w.P_down.size();
    std::vector<long double>& g_o_steps = Scratch_1;
    std::vector<long double>& g_e_steps = Scratch_2;
    if (g_o_steps.size() < down) {
        g_o_steps.resize(down);
        g_e_steps.resize(down);
    }
    long double g_o = go0, g_e = ge0;
    for (std::size_t i = 0; i < down; ++i) {
        if (y > 0) {
            const long double jj = static_cast<long double>(k - 1 - static_cast<std::int64_t>(i));
            g_o = g_o * (jj + 1.5L) / ((jj + 0.5L + m) * y);
            g_e = g_e * (jj + 2) / ((jj + 1 + m) * y);
        }
        g_o_steps[i] = g_o;
        g_e_steps[i] = g_e;
    }
    long double o = o0, e = e0;
    for (std::size_t i = 0; i < down; ++i) {
        const long double p = w.P_down[i];
        const long double q = w.Q_down[i];
        o = o + g_o_steps[i];
        e = e + g_e_steps[i];
        f = f + a_sign * p * o + q * e;
    }

    // Forward pass from the saved starting values; s (where the backward
    // pass leaves it, kept with the weights) and f carry on. It normally ends
    // on the remaining mass times the remaining beta tail. For a large
    // Poisson mean the rounding of the starting weight leaves s a little
    // above 0 for good, and where x^2 dwarfs nu the beta tail shrinks only
    // over millions of steps; so the pass also ends 10 standard deviations
    // (plus 1000 steps) above the mode, beyond which the Poisson mass is
    // below 1e-23 and adds nothing to f. The downward pass stops at 8
    // standard deviations below the mode for the same reason.
    //
    // Split as the backward pass, in blocks of Block_steps: the beta terms of
    // a block first, then its sums and the end test. Terms computed past the
    // end are not used, and they raise no fault: a beta term is the
    // difference of two incomplete beta values, below 1, and each step
    // multiplies it by at most 1 + nu/2, so within a block it stays below
    // (1 + 2^30)^64, about 2^1920, far inside the extended range.
    const std::int64_t last = k + static_cast<std::int64_t>(10 * std::sqrt(lambda)) + 1000;
    long double s = w.S_after_down;
    o = o0, e = e0, g_o = go0, g_e = ge0;
    if (g_o_steps.size() < Block_steps) {
        g_o_steps.resize(Block_steps);
        g_e_steps.resize(Block_steps);
    }
    std::size_t i = 0; // entry of the upward weights
    for (std::int64_t block_start = k + 1;; block_start += Block_steps) {
        long double g_o_next = g_o, g_e_next = g_e;
        for (std::size_t b = 0; b < Block_steps; ++b) {
            const long double jj =
                static_cast<long double>(block_start + static_cast<std::int64_t>(b));
            g_o_next = g_o_next * y * (jj - 0.5L + m) / (jj + 0.5L);
            g_e_next = g_e_next * y * (jj + m) / (jj + 1);
            g_o_steps[b] = g_o_next;
            g_e_steps[b] = g_e_next;
        }
        Reach_up(w, i + Block_steps - 1, lambda);
        bool ended = false;
        for (std::size_t b = 0; b < Block_steps; ++b, ++i) {
            const std::int64_t j = block_start + static_cast<std::int64_t>(b);
            const long double p = w.P_up[i];
            const long double q = w.Q_up[i];
            s = s - p;
            o = o - g_o;
            e = e - g_e;
            f = f + a_sign * p * o + q * e;
            g_o = g_o_steps[b];
            g_e = g_e_steps[b];
            const long double remainder = s * (o - g_o);
            if (!std::isfinite(remainder)) {
                Series_failed();
            }
            if (remainder < 2.5e-12L || j >= last) {
                ended = true;
                break;
            }
        }
        if (ended) {
            break;
        }
    }

    if (st.Reflected) {
        f = 1 - f;
    }
    if (!std::isfinite(f)) {
        Series_failed();
    }
    return f;
}

long double tNon_central_t_distribution::Density(long double x) const {
    Check_argument(x);
    if (Nearly_equal(Noncentrality, 0)) {
        return Central_t->Density(x);
    }
    if (!In_support(x)) {
        return 0;
    }
    const long double nu = Degrees_of_freedom;
    const tSeries_start st = Start_series(x, nu, Noncentrality);
    const long double lambda = st.Lambda;
    const long double m = st.Half_nu;
    const long double y = st.Y;
    const long double a_sign = st.Sign;
    const long double xr = st.X;
    const std::int64_t k = xr == 0 ? 0 : st.K;
    const long double kk = static_cast<long double>(k);
    const long double x2 = xr * xr;

    // Starting terms at index k: Poisson weights and the derivatives in x of
    // the two incomplete beta functions.
    tPoisson_weights& w = Density_weights;
    Prepare_weights(w, st, k, 1);
    const long double P0 = w.P0;
    const long double R0 = w.Q0;
    long double G0 = 0;
    long double H0 = 0;
    if (xr != 0) {
        const long double scale = x2 + nu;
        G0 = Beta_term(Log_gamma(kk + 0.5L + m) - Log_gamma(kk + 0.5L) - Log_gamma(m), y, kk - 0.5L,
                       m - 1) *
             nu / (scale * scale) * xr;
        H0 = Beta_term(Log_gamma(m + kk + 1) - Log_gamma(kk + 1) - Log_gamma(m), y, kk, m - 1) *
             nu / (scale * scale) * xr;
    } else {
        // The central t density at 0.
        G0 = std::exp(Log_gamma(m + 0.5L) - Log_gamma(0.5L) - Log_gamma(m) - 0.5L * std::log(nu));
        H0 = 0;
    }
    long double f = a_sign * P0 * G0 + R0 * H0;

    // Backward pass, from k - 1 down to the lowest index.
    long double G = G0, H = H0;
    const std::size_t down = w.P_down.size();
    for (std::size_t i = 0; i < down; ++i) {
        if (xr != 0) {
            const long double jj = static_cast<long double>(k - 1 - static_cast<std::int64_t>(i));
            G = G * (x2 + nu) / x2 * (jj + 0.5L) / (jj + 0.5L + m);
            H = H * (x2 + nu) / x2 * (jj + 1) / (jj + 1 + m);
        }
        f = f + a_sign * w.P_down[i] * G + w.Q_down[i] * H;
    }

    // Forward pass from the saved starting terms.
    G = G0, H = H0;
    for (std::size_t i = 0;; ++i) {
        const long double jj = static_cast<long double>(k + 1 + static_cast<std::int64_t>(i));
        Reach_up(w, i, lambda);
        const long double R = w.Q_up[i];
        G = G * x2 / (x2 + nu) * (jj - 0.5L + m) / (jj - 0.5L);
        H = H * x2 / (x2 + nu) * (jj + m) / jj;
        f = f + a_sign * w.P_up[i] * G + R * H;
        const long double last_term = std::fabs(R * H);
        if (!std::isfinite(last_term)) {
            Series_failed();
        }
        if (last_term < 5e-12L) {
            break;
        }
    }
    if (!std::isfinite(f)) {
        Series_failed();
    }
    return f;
}

bool tNon_central_t_distribution::Has_mean() const {
    return Degrees_of_freedom > 1;
}

bool tNon_central_t_distribution::Has_variance() const {
    return Degrees_of_freedom > 2;
}

long double tNon_central_t_distribution::Mean() const {
    const long double nu = Degrees_of_freedom;
    return Noncentrality * std::sqrt(nu / 2) *
           std::exp(Log_gamma((nu - 1) / 2) - Log_gamma(nu / 2));
}

long double tNon_central_t_distribution::Variance() const {
    const long double nu = Degrees_of_freedom;
    const long double mean = Mean();
    return (Noncentrality * Noncentrality + 1) * nu / (nu - 2) - mean * mean;
}
