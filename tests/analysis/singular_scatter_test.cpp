// A scatter matrix that cannot be inverted is the same failure in the
// worksheet's Bayesian standardized difference test and in the test with a
// prior: one exception type and one message. (With covariates the regression
// refuses such correlations first, as a matrix no population has.)
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "analysis/bayesian_standardized_difference.h"
#include "analysis/case_too_extreme.h"
#include "analysis/difference/bayesian_difference_with_prior.h"

namespace {

// A correlation this close to 1 leaves no usable pivot at any scale.
constexpr double NearlyOne = 1 - 1e-12;

void RunWithPrior(TDifferencePrior prior) {
    TDifferenceInputs in;
    in.ControlMeanX = 100;
    in.ControlSdX = 15;
    in.ControlMeanY = 50;
    in.ControlSdY = 10;
    in.ControlCorrelation = NearlyOne;
    in.ControlN = 20;
    in.PatientX = 70;
    in.PatientY = 50;
    in.Prior = prior;
    in.Iterations = 1000;
    (void)BayesianDifferenceWithPrior(in, TRunContext{});
}

TEST(SingularScatter, IsACaseTooExtremeInEveryDifferenceTest) {
    struct Case {
        const char* test;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the worksheet's test",
         [] {
             TCaseInputs in;
             in.ControlMeanX = 100;
             in.ControlSdX = 15;
             in.ControlMeanY = 50;
             in.ControlSdY = 10;
             in.ControlCorrelation = NearlyOne;
             in.ControlN = 20;
             in.PatientX = 70;
             in.PatientY = 50;
             (void)BayesianDifferenceTest(in);
         }},
        {"the test with the standard prior", [] { RunWithPrior(TDifferencePrior::Standard); }},
        {"the test with the calibrated prior", [] { RunWithPrior(TDifferencePrior::Calibrated); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        try {
            c.run();
            ADD_FAILURE() << "no error raised";
        } catch (const ECaseTooExtreme& e) {
            EXPECT_STREQ(DifferenceTooExtremeMessage, e.what());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "another type of error: " << e.what();
        }
    }
}

} // namespace
