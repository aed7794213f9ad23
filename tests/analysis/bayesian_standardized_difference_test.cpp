#include "analysis/bayesian_standardized_difference.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "case_fixture.h"

#include "distrib/argument_checks.h"
#include "distrib/uniform_random.h"

namespace {

// Controls 100/15 and 50/10, r = 0.5, n = 20; patient 70 and 50 (z -2 and 0).
const TCaseInputs WorkedExample = Case(100, 15, 50, 10, 0.5, 20, 70, 50);

bool BitIdentical(const TBsdtResult& a, const TBsdtResult& b) {
    return std::memcmp(&a.PercentEstimate, &b.PercentEstimate, 10) == 0 &&
           std::memcmp(&a.PValue, &b.PValue, sizeof(double)) == 0 &&
           std::memcmp(&a.PercentLower, &b.PercentLower, sizeof(double)) == 0 &&
           std::memcmp(&a.PercentUpper, &b.PercentUpper, sizeof(double)) == 0;
}

void ExpectClose(const TBsdtResult& a, const TBsdtResult& b, double tolerance) {
    EXPECT_NEAR(static_cast<double>(a.PercentEstimate), static_cast<double>(b.PercentEstimate),
                tolerance);
    EXPECT_NEAR(a.PValue, b.PValue, tolerance / 50);
    EXPECT_NEAR(a.PercentLower, b.PercentLower, tolerance);
    EXPECT_NEAR(a.PercentUpper, b.PercentUpper, tolerance);
}

TEST(BayesianDifferenceTest, WorkedExample) {
    const TBsdtResult r = BayesianDifferenceTest(WorkedExample);
    EXPECT_NEAR(static_cast<double>(r.PercentEstimate), 3.19, 0.02);
    EXPECT_EQ(r.PValue, static_cast<double>(r.PercentEstimate / 50));
    EXPECT_NEAR(r.PercentLower, 0.181, 0.002);
    EXPECT_NEAR(r.PercentUpper, 11.83, 0.02);
}

TEST(BayesianDifferenceTest, RestartsTheGeneratorAndRepeatsBitForBit) {
    const TBsdtResult first = BayesianDifferenceTest(WorkedExample);
    // Disturb the generator: the test must restart it.
    Seed_1 = 12345;
    Seed_2 = 67890;
    const TBsdtResult second = BayesianDifferenceTest(WorkedExample);
    EXPECT_TRUE(BitIdentical(first, second));
}

TEST(BayesianDifferenceTest, MirrorCaseIsTurnedToTheUpperTail) {
    // X and Y exchanged: the sample's mean lies above 50 and is turned.
    const TBsdtResult direct = BayesianDifferenceTest(WorkedExample);
    const TBsdtResult mirror = BayesianDifferenceTest(Case(50, 10, 100, 15, 0.5, 20, 50, 70));
    ExpectClose(mirror, direct, 0.1);
    EXPECT_LE(mirror.PercentLower, mirror.PercentUpper);
    EXPECT_LE(mirror.PercentEstimate, 50);
}

TEST(BayesianDifferenceTest, EqualStandardizedScoresGiveAboutHalf) {
    const TBsdtResult r = BayesianDifferenceTest(Case(100, 15, 50, 10, 0.5, 20, 85, 40));
    EXPECT_NEAR(static_cast<double>(r.PercentEstimate), 50, 0.5);
    EXPECT_GT(r.PValue, 0.98);
    EXPECT_LE(r.PValue, 1.0);
    EXPECT_LT(r.PercentLower, 50);
    EXPECT_GT(r.PercentUpper, 50); // the interval may reach above 50
}

TEST(BayesianDifferenceTest, HugeDifferenceGivesAnAllZeroOrAllOneSample) {
    // Patient 200 SDs below (all p = 0) or above (all p = 1, turned) on X.
    for (double patient_x : {100.0 - 15 * 200, 100.0 + 15 * 200}) {
        const TBsdtResult r = BayesianDifferenceTest(Case(100, 15, 50, 10, 0.5, 20, patient_x, 50));
        EXPECT_EQ(r.PercentEstimate, 0.0L) << patient_x;
        EXPECT_EQ(r.PValue, 0.0);
        EXPECT_EQ(r.PercentLower, 0.0);
        EXPECT_EQ(r.PercentUpper, 0.0);
    }
}

// The test standardizes everything, so a case whose every X (and Y) value is
// multiplied by the same factor gives the same result; the inverse's absolute
// pivot threshold must not reject tiny or huge standard deviations.
TEST(BayesianDifferenceTest, ScaleOfTheTasksDoesNotMatter) {
    struct Scale {
        double x, y, r;
        int n;
    } scales[] = {
        {1e-5, 1e-5, 0.9999, 20}, {1e-5, 1e-5, -0.9999, 20}, {1e-4, 1e-5, 0.9, 3},
        {999999, 999999, 0.5, 3}, {5000, 1e-4, 0.3, 3},      {999999, 999999, 0.9999, 999999},
    };
    for (const auto& s : scales) {
        SCOPED_TRACE(::testing::Message() << s.x << " " << s.y << " " << s.r << " " << s.n);
        // z scores -0.03 and 0.01: the difference stays moderate even at r = 0.9999.
        const TBsdtResult unit = BayesianDifferenceTest(Case(0, 1, 0, 1, s.r, s.n, -0.03, 0.01));
        const TBsdtResult scaled =
            BayesianDifferenceTest(Case(0, s.x, 0, s.y, s.r, s.n, -0.03 * s.x, 0.01 * s.y));
        ASSERT_TRUE(std::isfinite(static_cast<double>(scaled.PercentEstimate)));
        ExpectClose(scaled, unit, 1e-6);
    }
}

TEST(BayesianDifferenceTest, PowerOfTwoScaleGivesTheSameBits) {
    const TBsdtResult base = BayesianDifferenceTest(WorkedExample);
    const TBsdtResult scaled = BayesianDifferenceTest(
        Case(100 * 1024.0, 15 * 1024.0, 50 / 64.0, 10 / 64.0, 0.5, 20, 70 * 1024.0, 50 / 64.0));
    EXPECT_TRUE(BitIdentical(base, scaled));
}

TEST(BayesianDifferenceTest, NumericallySingularScatterMatrixIsAClearError) {
    // A correlation this close to 1 leaves no usable pivot at any scale.
    try {
        BayesianDifferenceTest(Case(100, 15, 50, 10, 1 - 1e-12, 20, 70, 50));
        FAIL() << "no error raised";
    } catch (const EArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("too extreme"), std::string::npos) << e.what();
    }
}

} // namespace
