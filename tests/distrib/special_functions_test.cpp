// Special functions, argument checks and floating-point fault handling.
#include <gtest/gtest.h>

#include "distrib_test_helpers.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "distrib/number_format.h"
#include "distrib/special_functions.h"

namespace {

constexpr long double Nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Inf = std::numeric_limits<long double>::infinity();

// Flags are per thread and survive between tests: every test starts clean.
class Fp_clean : public ::testing::Test {
protected:
    void SetUp() override { Clear_fp_faults(); }
    // Clearing on the way out as well matters because the plain TEST cases in the same thread do
    // not clear before they start.
    void TearDown() override { Clear_fp_faults(); }
};

// Runs the call and hands back the text of the EMathError it throws, or a fixed marker when it
// returns normally, so a missing throw shows up as a failed text comparison. An exception of
// another type is not caught here and fails the test.
template <typename Call> std::string Math_error_text(Call call) {
    try {
        call();
    } catch (const EMathError& error) {
        return error.what();
    }
    return "(no EMathError)";
}

TEST(Comparisons, NearlyEqualUsesAnAbsoluteTolerance) {
    // The tolerance lies between 4e-12 and 6e-12 and does not scale with the operands: 1e6 and 1e6
    // + 1e-9 agree to about 1e-15 relatively and still count as different. NaN is not even nearly
    // equal to itself.
    EXPECT_TRUE(Nearly_equal(1, 1 + 4e-12L));
    EXPECT_FALSE(Nearly_equal(1, 1 + 6e-12L));
    EXPECT_FALSE(Nearly_equal(1e6L, 1e6L + 1e-9L));
    EXPECT_FALSE(Nearly_equal(Nan, Nan));
}

TEST(Comparisons, WholeNumbersWithinToleranceAndRange) {
    struct Case {
        long double x;
        bool whole;
    };
    // A value within the tolerance of a whole number counts as whole, so 3 + 1e-13 passes and
    // 3.001 does not. The range excludes its ends: 2147483646 passes, while 2147483647 and
    // -2147483647 are refused, as are NaN and infinity.
    const Case cases[] = {{3 + 1e-13L, true},   {3.001L, false},    {-2, true},
                          {2.5L, false},        {2147483646, true}, {2147483647, false},
                          {-2147483647, false}, {Nan, false},       {Inf, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Is_whole_number(c.x), c.whole) << static_cast<double>(c.x);
    }
}

TEST(NumberText, FormatsWithAtMostTwelveDecimals) {
    struct Case {
        long double x;
        char separator;
        const char* text;
    };
    // Trailing zeros are dropped, and what rounds away at twelve decimals disappears: 1 + 1e-13
    // gives "1". A tiny negative such as -1e-14 must give "0" without a minus sign.
    const Case cases[] = {{0, '.', "0"},
                          {2147483647, '.', "2147483647"},
                          {0.5L, '.', "0.5"},
                          {-0.25L, '.', "-0.25"},
                          {1.0L / 3, '.', "0.333333333333"},
                          {2.0L / 3, '.', "0.666666666667"},
                          {2.5L, ',', "2,5"},
                          {1 + 1e-13L, '.', "1"},
                          {-1e-14L, '.', "0"},
                          {-2147483647, '.', "-2147483647"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Number_text(c.x, c.separator), c.text);
    }
}

TEST(ArgumentChecks, EveryIdHasATextAndUnknownIdsHaveNone) {
    for (int id : {1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310, 1311, 1312, 1315,
                   1361, 1362, 1363}) {
        EXPECT_FALSE(Message_text(id).empty()) << id;
    }
    EXPECT_EQ(Message_text(1313), "");
    EXPECT_EQ(Message_text(0), "");
}

TEST(ArgumentChecks, CheckBoundComparesAsTheIdRequiresAndShowsTheBound) {
    struct Case {
        int id;
        long double value;
        long double bound;
        bool raises;
    };
    // Equality is where the requirements differ. 1301 needs value > bound, so 0 against 0 raises;
    // 1302 accepts equality; 1303 needs value < bound, so 2147483647 against itself raises; 1315
    // accepts equality and refuses 1.1 against 1.
    const Case cases[] = {
        {1301, 0, 0, true},
        {1301, 1e-300L, 0, false},
        {1305, -1, 0, true},
        {1309, 2, 1, false},
        {1302, 0, 0, false},
        {1302, -1e-300L, 0, true},
        {1306, -1, 0, true},
        {1310, 5, 5, false},
        {1303, 2147483647, 2147483647, true},
        {1303, 2147483646, 2147483647, false},
        {1307, 3, 2, true},
        {1311, 1, 2, false},
        {1315, 1, 1, false},
        {1315, 1.1L, 1, true},
    };
    for (const Case& c : cases) {
        const std::string text = Argument_error_text([&] { Check_bound(c.id, c.value, c.bound); });
        if (c.raises) {
            // The message is the text of the id followed directly by the formatted bound, so the
            // text has to end where the number can follow. The literal expectation after the loop
            // shows one message in full.
            EXPECT_EQ(text, Message_text(c.id) + Number_text(c.bound)) << c.id;
        } else {
            EXPECT_EQ(text, "(no EArgumentError)") << c.id;
            EXPECT_TRUE(Check_bound(c.id, c.value, c.bound));
        }
    }
    EXPECT_EQ(Argument_error_text([] { Check_bound(1303, 2147483647, 2147483647); }),
              "The first parameter must be less than 2147483647");
}

TEST(ArgumentChecks, NanFailsEveryRequirement) {
    // Each comparison with NaN is false, so a check must raise unless its requirement holds.
    // Written as "raise if value <= bound", it would let NaN through.
    for (int id : {1301, 1302, 1303, 1305, 1306, 1307, 1309, 1310, 1311, 1315}) {
        EXPECT_THROW(Check_bound(id, Nan, 0), EArgumentError) << id;
    }
    // Ordered comparisons with NaN may raise the invalid flag, and this test has no fixture to
    // clear it for the next one.
    Clear_fp_faults();
}

TEST(ArgumentChecks, FailIfRaisesTheTextAlone) {
    // With a false condition Fail_if returns true, as Check_bound does on success. With a true one
    // it raises the text with no number after it.
    EXPECT_TRUE(Fail_if(false, 1362));
    EXPECT_EQ(Argument_error_text([] { Fail_if(true, 1362); }), Message_text(1362));
}

TEST(Powers, IntegerAndRealExponents) {
    // Exponent 0 gives 1 even for base 0, while a positive exponent on base 0 gives 0. A whole
    // exponent keeps the sign of a negative base, so (-2)^3 is -8.
    EXPECT_EQ(Power_real(0, 0), 1);
    EXPECT_EQ(Power_real(0, 2.5L), 0);
    EXPECT_EQ(Power_real(-2, 3), -8);
    EXPECT_EQ(Power_real(7, 0), 1);
    EXPECT_NEAR(static_cast<double>(Power_real(2, 0.5L)), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(Power_int(2, -2), 0.25L);
    EXPECT_EQ(Power_int(3, 5), 243);
    EXPECT_EQ(Power_int(5, 0), 1);
    // The smallest 32-bit exponent has no positive counterpart in 32 bits, so plain negation would
    // overflow. Base 1 keeps the expected result at 1 whatever the exponent, which leaves only the
    // handling of the exponent under test.
    EXPECT_EQ(Power_int(1, std::numeric_limits<std::int32_t>::min()), 1);
}

TEST_F(Fp_clean, PowerIntDoesNotOverflowOnAnUnusedSquare) {
    // 2^8192 is about 1e2466, well inside the extended range; squaring the
    // running power once more would overflow.
    EXPECT_TRUE(std::isfinite(Power_int(2, 8192)));
    // The finite result alone would not show a wasted squaring, but the overflow flag does. 8192
    // is 2^13, so thirteen squarings reach the result and a fourteenth would give 2^16384, just
    // past the largest extended value.
    EXPECT_FALSE(Fp_fault_raised());
}

TEST_F(Fp_clean, PowerRealOfANegativeBaseIsAnInvalidOperation) {
    // A negative base with a fractional exponent does not throw: it returns NaN and leaves the
    // fault flag for the caller to find.
    EXPECT_TRUE(std::isnan(Power_real(-2, 0.5L)));
    EXPECT_TRUE(Fp_fault_raised());
}

TEST(Floor, RoundsDownAndRefusesValuesOutsideTheIntegerRange) {
    // Rounding goes towards minus infinity, not towards zero: -2.5 gives -3 where truncation would
    // give -2.
    EXPECT_EQ(Floor_value(-2.5L), -3);
    EXPECT_EQ(Floor_value(2.5L), 2);
    EXPECT_EQ(Floor_value(-3), -3);
    EXPECT_EQ(Floor_value(0.999L), 0);
    EXPECT_EQ(Floor_value(-2147483648.0L), std::numeric_limits<std::int32_t>::min());
    // Converting a NaN or an out-of-range value to an integer is undefined in C++, so these must
    // end in an exception. The lower limit -2147483648 itself is still accepted.
    EXPECT_THROW(Floor_value(3e9L), EMathError);
    EXPECT_THROW(Floor_value(Nan), EMathError);
}

TEST(LogGamma, KnownValues) {
    struct Case {
        long double x;
        long double expected;
    };
    // Gamma(1) and Gamma(2) are both 1, so their logarithms are 0; Gamma(1/2) is the square root
    // of pi, and Gamma(5) is 4! = 24.
    const Case cases[] = {{1, 0},
                          {2, 0},
                          {0.5L, std::log(std::sqrt(std::numbers::pi_v<long double>))},
                          {5, std::log(24.0L)},
                          {10.5L, std::lgamma(10.5L)},
                          {1000, std::lgamma(1000.0L)}};
    for (const Case& c : cases) {
        // The tolerance is absolute up to an expected size of 1 and relative above it. A purely
        // relative one would allow no error at all where the expected value is 0; at 1000, where
        // log gamma is about 5905, it allows about 5.9e-7.
        EXPECT_NEAR(static_cast<double>(Log_gamma(c.x)), static_cast<double>(c.expected),
                    1e-10 * std::max(1.0, std::fabs(static_cast<double>(c.expected))))
            << static_cast<double>(c.x);
    }
}

TEST_F(Fp_clean, IncompleteGammaOnBothBranches) {
    EXPECT_EQ(Gamma_p(0, 1), 0);
    // An x this close to 0 is treated as 0 and gives exactly 0, although 1 - exp(-x) would be
    // about 4e-12.
    EXPECT_EQ(Gamma_p(4e-12L, 1), 0);
    EXPECT_NEAR(static_cast<double>(Gamma_p(1, 1)), 1 - std::exp(-1.0), 1e-10); // series
    EXPECT_NEAR(static_cast<double>(Gamma_p(3, 1)), 1 - std::exp(-3.0), 1e-10); // fraction
    // With shape 1/2, P(z^2/2) equals erf(z/sqrt 2), the probability that a standard normal value
    // lies within z of 0; for z = 1.96 that is about 0.95.
    for (long double z : {0.1L, 0.5L, 1.0L, 1.96L, 3.0L, 6.0L}) {
        EXPECT_NEAR(static_cast<double>(Gamma_p(z * z / 2, 0.5L)),
                    static_cast<double>(std::erf(z / std::sqrt(2.0L))), 1e-10)
            << static_cast<double>(z);
    }
    // Large arguments near the mean of the distribution, on the fraction branch.
    EXPECT_NEAR(static_cast<double>(Gamma_p(1e6 + 1, 1e6)), 0.5005319, 1e-6);
    EXPECT_FALSE(Fp_fault_raised());
}

TEST(IncompleteGamma, ArgumentChecksInOrder) {
    EXPECT_EQ(Argument_error_text([] { Gamma_p(-1, 1); }), Message_text(1302) + "0");
    EXPECT_EQ(Argument_error_text([] { Gamma_p(1, 0); }), Message_text(1301) + "0");
    EXPECT_EQ(Argument_error_text([] { Gamma_p(2147483648.0L, 1); }), Message_text(1361));
    EXPECT_EQ(Argument_error_text([] { Gamma_p(1, 2147483648.0L); }), Message_text(1361));
    // With both arguments bad, the message for x wins, which fixes the order of the checks. NaN
    // fails the sign checks and gets their messages, whereas infinity passes them and is refused
    // by the range check 1361.
    EXPECT_EQ(Argument_error_text([] { Gamma_p(-1, 0); }), Message_text(1302) + "0");
    EXPECT_EQ(Argument_error_text([] { Gamma_p(Nan, 1); }), Message_text(1302) + "0");
    EXPECT_EQ(Argument_error_text([] { Gamma_p(1, Nan); }), Message_text(1301) + "0");
    EXPECT_EQ(Argument_error_text([] { Gamma_p(Inf, 1); }), Message_text(1361));
    Clear_fp_faults();
}

TEST_F(Fp_clean, IncompleteBetaValues) {
    // With equal shapes the distribution is symmetric about 1/2, so the value there is 0.5 for
    // each a.
    for (long double a : {0.1L, 1.0L, 3.3L, 50.0L, 1e4L}) {
        EXPECT_NEAR(static_cast<double>(Beta_i(0.5L, a, a)), 0.5, 1e-10) << static_cast<double>(a);
    }
    // I_x(2, 3) = 6x^2(1-x)^2 + 4x^3(1-x) + x^4, on both sides of the switch.
    EXPECT_NEAR(static_cast<double>(Beta_i(0.3L, 2, 3)), 0.3483, 1e-10);
    EXPECT_NEAR(static_cast<double>(Beta_i(0.8L, 2, 3)), 0.9728, 1e-10);
    EXPECT_EQ(Beta_i(-1, 2, 3), 0);
    EXPECT_EQ(Beta_i(0, 2, 3), 0);
    EXPECT_EQ(Beta_i(1, 2, 3), 1);
    // An x at or beyond an end of [0, 1] is answered before the shapes matter: -7 and 0 would be
    // unusable shapes, yet the result is 1 and no fault is raised.
    EXPECT_EQ(Beta_i(1.5L, -7, 0), 1);
    EXPECT_FALSE(Fp_fault_raised());
}

TEST_F(Fp_clean, IncompleteBetaTurnsAFaultIntoOneWithoutPassingItOn) {
    EXPECT_EQ(Beta_i(0.5L, 0, 1), 1); // Log_gamma(0) divides by zero
    EXPECT_FALSE(Fp_fault_raised());
    EXPECT_EQ(Beta_i(0.5L, Nan, 1), 1); // a guarded continued fraction refuses NaN
    EXPECT_EQ(Beta_i(0.5L, 2, Inf), 1);
    EXPECT_FALSE(Fp_fault_raised());
}

TEST_F(Fp_clean, IncompleteBetaKeepsTheFlagsItWasGiven) {
    // A flag left by the caller must neither be mistaken for a fault of Beta_i itself, which would
    // turn 0.3483 into 1, nor be lost on return.
    std::feraiseexcept(FE_OVERFLOW);
    EXPECT_NEAR(static_cast<double>(Beta_i(0.3L, 2, 3)), 0.3483, 1e-10);
    // Inexact and underflow are masked out because ordinary rounding may raise them. What remains
    // must be exactly the caller's overflow, also after the next call, whose own division by zero
    // must not be added.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT & ~FE_UNDERFLOW), FE_OVERFLOW);
    EXPECT_EQ(Beta_i(0.5L, 0, 1), 1);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT & ~FE_UNDERFLOW), FE_OVERFLOW);
}

// Arguments that would keep a continued fraction from ever converging end in
// an error that names the function and the value.
TEST_F(Fp_clean, ContinuedFractionsFailFastInsteadOfHanging) {
    EXPECT_NE(Math_error_text([] { Gamma_fraction(Nan, 1); }).find("Gamma_fraction"),
              std::string::npos);
    EXPECT_NE(Math_error_text([] { Gamma_fraction(Inf, 1); }).find("infinity"), std::string::npos);
    // NaN and infinities are tried in different argument positions, since a guard on one argument
    // says nothing about the others.
    EXPECT_THROW(Gamma_fraction(1, Nan), EMathError);
    EXPECT_THROW(Gamma_fraction(1, -Inf), EMathError);
    // At x = 0 every numerator is 0 and the fraction never moves.
    EXPECT_NE(Math_error_text([] { Gamma_fraction(0, 1); }).find("did not converge"),
              std::string::npos);
    EXPECT_NE(Math_error_text([] { Beta_fraction(Nan, 1, 1); }).find("Beta_fraction"),
              std::string::npos);
    EXPECT_THROW(Beta_fraction(0.5L, Inf, 1), EMathError);
    EXPECT_THROW(Beta_fraction(0.5L, 1, Nan), EMathError);
    // Finite arguments that overflow inside the fraction give NaN there.
    EXPECT_THROW(Beta_fraction(0.5L, 1e4932L, 1e4932L), EMathError);
}

TEST_F(Fp_clean, RaiseFpFaultNamesTheFaultAndClearsIt) {
    Raise_fp_fault(); // nothing raised: nothing happens
    struct Case {
        int flag;
        const char* text;
    };
    const Case cases[] = {{FE_INVALID, "Invalid floating point operation"},
                          {FE_DIVBYZERO, "Floating point division by zero"},
                          {FE_OVERFLOW, "Floating point overflow"}};
    for (const Case& c : cases) {
        std::feraiseexcept(c.flag);
        EXPECT_TRUE(Fp_fault_raised());
        EXPECT_EQ(Math_error_text([] { Raise_fp_fault(); }), c.text);
        // Raising must also clear the flag. Otherwise the invalid operation of the first case
        // would still be set when the division by zero is tested, and two faults would compete for
        // one message.
        EXPECT_FALSE(Fp_fault_raised());
    }
    std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT); // underflow is silent
    EXPECT_FALSE(Fp_fault_raised());
    EXPECT_NO_THROW(Raise_fp_fault());
}

TEST_F(Fp_clean, FaultsOfExtendedArithmeticAreSeen) {
    // Volatile keeps the arithmetic at run time; a result folded by the compiler would set no
    // flag. On x86, extended arithmetic records its faults in the x87 status word, apart from the
    // SSE flags, so a check of the latter alone would miss them.
    volatile long double zero = 0;
    volatile long double huge = 1e4000L;
    volatile long double r = 1 / zero;
    EXPECT_THROW(Raise_fp_fault(), EMathError);
    // 1e4000 squared is 1e8000, beyond the extended range. The flag of the division before it is
    // already gone, because the throw cleared it.
    r = huge * huge;
    EXPECT_THROW(Raise_fp_fault(), EMathError);
    r = zero / zero;
    EXPECT_THROW(Raise_fp_fault(), EMathError);
    (void)r;
}

} // namespace
