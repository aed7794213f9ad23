// The two conventions of the closed-form powers meet where they must: the
// regression's power with a drawn patient and no predictors is the deficit
// test's (which draws its patient), and the profile's with a fixed patient
// and one task is the regression's two-sided power with a fixed patient and
// no predictors (F'(1, nu, lambda) is the square of a non-central t).
#include <gtest/gtest.h>

#include "analysis/power/analytic_power.h"
#include "analysis/profile/profile_power.h"
#include "analysis/regression/regression_power.h"

namespace {

TEST(PowerConventions, DrawnAndFixedPatientsMeetTheirTwins) {
    for (const std::int32_t n : {5, 16, 60}) {
        for (const double theta : {-2.5, -0.7, 1.3}) {
            for (const TAlternative alternative :
                 {TAlternative::Less, TAlternative::Greater, TAlternative::TwoSided}) {
                TRegressionPowerProblem drawn;
                drawn.Theta = theta;
                drawn.Alpha = 0.05;
                drawn.Alternative = alternative;
                drawn.PatientDrawn = true;
                const long double deficit = AnalyticTPower(theta, n, 0.05, alternative);
                EXPECT_NEAR(static_cast<double>(RegressionPower(drawn, n) / deficit), 1, 1e-13)
                    << n << " " << theta << " " << AlternativeName(alternative);
            }
            TRegressionPowerProblem fixed;
            fixed.Theta = theta;
            fixed.Alpha = 0.05;
            fixed.Alternative = TAlternative::TwoSided;
            const long double regression = RegressionPower(fixed, n);
            const long double profile = ProfilePower(theta * theta, 1, n, 0.05, true);
            EXPECT_NEAR(static_cast<double>(profile / regression), 1, 1e-12) << n << " " << theta;
        }
    }
    // The limits: a drawn patient's tends to the normal test's, a fixed
    // profile's to a step at the chi-square's critical value (3.84 for one task).
    TRegressionPowerProblem drawn;
    drawn.Theta = -2;
    drawn.PatientDrawn = true;
    EXPECT_NEAR(static_cast<double>(RegressionLimitingPower(drawn)),
                static_cast<double>(LimitingNormalPower(-2, 0.05, TAlternative::Less)), 1e-15);
    EXPECT_EQ(ProfileLimitingPower(4, 1, 0.05, true), 1);
    EXPECT_EQ(ProfileLimitingPower(3.8, 1, 0.05, true), 0);
}

} // namespace
