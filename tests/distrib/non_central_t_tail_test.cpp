// The non-central t's tails by integration over the chi law, in both tails
// and far out in them, against high-precision references.
#include <cmath>

#include <gtest/gtest.h>

#include "analysis/shared/t_upper_tail.h"
#include "distrib/argument_checks.h"
#include "distrib/non_central_t_tail.h"

namespace {

// P(T <= t) and P(T > t) from mpmath 1.2.1 at 40 digits, as the integral
//   int_0^inf Phi(t s - delta) f_S(s) ds,
//   f_S(s) = 2 (nu/2)^(nu/2) / Gamma(nu/2) s^(nu-1) exp(-nu s^2 / 2),
// by mpmath's quad with breakpoints about s = 1 and about s = delta / t
// (four rows checked to every digit against the Poisson series of incomplete
// beta functions, Phi(-delta) + 1/2 sum_j [p_j I_x(j+1/2, nu/2) + q_j
// I_x(j+1, nu/2)], x = t^2 / (t^2 + nu)).
TEST(NonCentralTTail, MeetsHighPrecisionValuesInBothTails) {
    struct TCase {
        long double t, nu, delta;
        long double lower, upper;
    } const cases[] = {
        {2.0, 2, 1.0, 7.06662049509909618469e-1L, 2.93337950490090381531e-1L},
        {-3.0, 19, -1.0, 3.83373686656052126507e-2L, 9.61662631334394787349e-1L},
        {40.0, 1000000, 38.0, 9.77206126530187809318e-1L, 2.27938734698121906816e-2L},
        {-10.0, 9, -2.0, 2.55706716671625294945e-4L, 9.99744293283328374705e-1L},
        {-120.0, 2, -30.0, 6.06440144459620947848e-2L, 9.39355985554037905215e-1L},
        {8200.0, 100, 8150.0, 5.15598550154357138552e-1L, 4.84401449845642861448e-1L},
        {0.5, 1000000, -4.5, 9.99999713347777680687e-1L, 2.86652222319312634954e-7L},
        {-25.0, 4, -3.0, 6.81353248372567928663e-4L, 9.99318646751627432071e-1L},
        {60.0, 29, 45.0, 9.70631108587698748739e-1L, 2.93688914123012512615e-2L},
        {3.0, 2, 9.0, 5.73374365663833527381e-4L, 9.99426625634336166473e-1L},
        {-6.0, 3, 2.0, 3.34582388125248440462e-5L, 9.99966541761187475156e-1L},
        {30.0, 9, 60.0, 4.43917115249104476223e-5L, 9.99955608288475089552e-1L},
    };
    for (const TCase& c : cases) {
        const long double lower = NonCentralTLowerTail(c.t, c.nu, c.delta);
        const long double upper = NonCentralTUpperTail(c.t, c.nu, c.delta);
        EXPECT_LT(std::fabs(lower / c.lower - 1), 1e-15L)
            << "t " << double(c.t) << " nu " << double(c.nu) << " delta " << double(c.delta);
        EXPECT_LT(std::fabs(upper / c.upper - 1), 1e-15L)
            << "t " << double(c.t) << " nu " << double(c.nu) << " delta " << double(c.delta);
    }
}

// Two exact limits, far out in the tails (one degree of freedom, where the
// chi law peaks at 0, among them): at t = 0 the tail is Phi(-delta)
// whatever nu; at delta = 0 it is Student's t, whose upper tail comes from the
// incomplete beta function (an independent computation).
TEST(NonCentralTTail, ExactLimitsFarOut) {
    for (const long double nu : {1.0L, 2.0L, 7.0L, 199.0L, 1e6L}) {
        for (const long double delta : {-35.0L, -8.0L, -0.3L, 1.5L, 12.0L, 37.0L}) {
            const long double exact = 0.5L * std::erfc(delta / std::sqrt(2.0L));
            EXPECT_LT(std::fabs(NonCentralTLowerTail(0, nu, delta) / exact - 1), 1e-15L)
                << "nu " << double(nu) << " delta " << double(delta);
        }
        for (const long double t : {-40.0L, -6.0L, -1.0L, 0.25L, 5.0L, 38.0L}) {
            const long double exact = TUpperTail(t, nu);
            EXPECT_LT(std::fabs(NonCentralTUpperTail(t, nu, 0) / exact - 1), 1e-14L)
                << "nu " << double(nu) << " t " << double(t);
            EXPECT_LT(std::fabs(NonCentralTLowerTail(-t, nu, 0) / exact - 1), 1e-14L)
                << "nu " << double(nu) << " t " << double(t);
        }
    }
}

// log Phi from mpmath 1.2.1 (log(ncdf(x)), for x > 0 log1p(-ncdf(-x)), at 40
// digits), across the erfc
// branches and the asymptotic series beyond -37.
TEST(NonCentralTTail, LogNormalDistributionFunction) {
    struct TCase {
        long double x, log_phi;
    } const cases[] = {
        {-1000, -500007.826694812184309806L}, {-141, -9946.36774871654008615L},
        {-139, -9666.35346421679549274L},     {-38, -726.557216018820130097L},
        {-36, -652.503227593798396854L},      {-6, -20.7367689499747056550L},
        {0, -0.693147180559945309417L},       {2.5, -0.00622902548586000238099L},
        {30, -4.90671392714818705953e-198L},
    };
    for (const TCase& c : cases) {
        EXPECT_LT(std::fabs(LogStandardNormalCdf(c.x) / c.log_phi - 1), 1e-17L) << double(c.x);
    }
}

// The tail with its derivatives in delta, as the interval's search takes it:
// the same log tail to the bit; at t = 0, where P(T <= 0) = Phi(-delta),
// the derivatives of log Phi(-delta) in closed form; elsewhere central
// differences of the log tail (step 1e-4: truncation near 1e-9 relative).
TEST(NonCentralTTail, SlopesAreTheLogTailsDerivatives) {
    const long double inverse_sqrt_2 = 1 / std::sqrt(2.0L);
    for (const long double nu : {2.0L, 19.0L, 1e4L}) {
        for (const long double delta : {-6.0L, -0.5L, 1.5L, 9.0L, 30.0L}) {
            const TNonCentralTLowerTailSlopes slopes = LogNonCentralTLowerTailSlopes(0, nu, delta);
            const long double cdf = 0.5L * std::erfc(delta * inverse_sqrt_2);
            const long double density =
                std::exp(-0.5L * delta * delta) / std::sqrt(2 * 3.14159265358979323846L);
            const long double first = -density / cdf;
            const long double second = delta * density / cdf - first * first;
            EXPECT_LT(std::fabs(slopes.First / first - 1), 1e-13L)
                << "nu " << double(nu) << " delta " << double(delta);
            EXPECT_LT(std::fabs(slopes.Second / second - 1), 1e-12L)
                << "nu " << double(nu) << " delta " << double(delta);
        }
    }
    struct TCase {
        long double t, nu, delta;
    } const cases[] = {
        {-13.0973L, 28, -9.131L}, {13.0973L, 28, 17.0009L}, {6.7082L, 19, 9.552L},
        {-4.47214L, 19, -2.0177L}, {2, 2, 5},              {-38, 1e6L, -33},
        {150, 4, 200},             {0.3L, 999, 0.1L},
    };
    for (const TCase& c : cases) {
        const TNonCentralTLowerTailSlopes slopes = LogNonCentralTLowerTailSlopes(c.t, c.nu, c.delta);
        EXPECT_EQ(slopes.Log, LogNonCentralTLowerTail(c.t, c.nu, c.delta)) << double(c.t);
        const long double h = 1e-4L;
        const long double up = LogNonCentralTLowerTail(c.t, c.nu, c.delta + h);
        const long double down = LogNonCentralTLowerTail(c.t, c.nu, c.delta - h);
        const long double first = (up - down) / (2 * h);
        const long double second = (up - 2 * slopes.Log + down) / (h * h);
        EXPECT_LT(std::fabs(slopes.First / first - 1), 1e-8L) << double(c.t);
        EXPECT_LT(std::fabs(slopes.Second / second - 1), 1e-5L) << double(c.t);
    }
}

TEST(NonCentralTTail, RefusesWhatIsNotANumber) {
    EXPECT_THROW(NonCentralTLowerTail(NAN, 5, 1), EArgumentError);
    EXPECT_THROW(NonCentralTLowerTail(1, 5, INFINITY), EArgumentError);
    EXPECT_THROW(NonCentralTLowerTail(1, 0.5, 1), EArgumentError);
    EXPECT_THROW(LogNonCentralTLowerTailSlopes(1, 5, NAN), EArgumentError);
}

} // namespace
