// The profile analysis against the published worked example and the
// identities it must keep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/deficit/deficit_analysis.h"
#include "analysis/profile/profile_analysis.h"
#include "analysis/profile/profile_report.h"
#include "distrib/argument_checks.h"

namespace {

// Three tasks, 20 controls, means 50, SDs 10, every correlation .5; the
// patient scores 35, 38 and 60.
TProfileInputs ThreeTaskExample() {
    // The fields describe one consistent case, and other tests edit a copy of it, so a changed
    // number here moves the published figures and the report text checked below.
    TProfileInputs in;
    in.PatientScores = {35, 38, 60};
    in.ControlMeans = {50, 50, 50};
    in.ControlSds = {10, 10, 10};
    // Row by row, so entry [1] is tasks 1 and 2, entry [3] is its mirror image, and the diagonal
    // is 1. An edit must change both mirror entries to keep the matrix symmetric.
    in.ControlCorrelations = {1, .5, .5, .5, 1, .5, .5, .5, 1};
    in.ControlN = 20;
    return in;
}

TEST(ProfileAnalysis, ThreeTaskExampleMatchesPublishedFigures) {
    const TProfileAnalysisResult r = RunProfileAnalysis(ThreeTaskExample());
    // The z scores are -1.5, -1.2 and 1. With every correlation .5 the inverse matrix gives D^2 =
    // 2 * (4.69 - 1.7^2 / 4) = 7.935.
    EXPECT_NEAR(static_cast<double>(r.SquaredDistance), 7.935, 5e-12);
    // T^2 = D^2 * n / (n + 1) = 7.935 * 20 / 21, and F = T^2 * (n - k) / (k * (n - 1)) = 7.55714 *
    // 17 / 57, on k = 3 and n - k = 17 degrees of freedom.
    EXPECT_NEAR(static_cast<double>(r.TSquared), 7.55714, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.F), 2.25388, 5e-6);
    EXPECT_EQ(r.Df1, 3);
    EXPECT_EQ(r.Df2, 17);
    EXPECT_NEAR(static_cast<double>(r.PValue), 0.119068, 5e-7);
    // The plug-in index is the chi-square tail with 3 degrees of freedom beyond D^2 itself, as if
    // the sample figures were the population's.
    EXPECT_NEAR(static_cast<double>(r.PlugIn.Index), 0.0473743, 5e-8);
    // Exact equality on purpose: the predictive index is the p value itself, not a second
    // calculation that might round differently.
    EXPECT_EQ(r.Predictive.Index, r.PValue);
    EXPECT_NEAR(static_cast<double>(r.BiasCorrected.Index), 0.106172, 5e-7);
    EXPECT_NEAR(static_cast<double>(r.Median.DeltaSquared), 6.73664, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.Median.Index), 0.0807828, 5e-8);
    EXPECT_NEAR(static_cast<double>(r.DeltaSquaredLower), 2.68326, 5e-6);
    EXPECT_NEAR(static_cast<double>(r.DeltaSquaredUpper), 13.1933, 5e-5);
    // The limits swap ends: the larger distance leaves the smaller tail. The chi-square tail
    // beyond 13.1933 is 0.00424, the lower index, and the tail beyond 2.68326 is 0.443, the upper
    // one.
    EXPECT_NEAR(static_cast<double>(r.IndexLower), 0.00423679, 5e-9);
    EXPECT_NEAR(static_cast<double>(r.IndexUpper), 0.443079, 5e-7);
    EXPECT_FALSE(r.Collapsed);
    EXPECT_EQ(r.Estimator, TAbnormalityEstimator::BiasCorrected);
    // Comparing addresses shows that the function returns a reference into the result, so it must
    // not outlive r.
    EXPECT_EQ(&ChosenEstimate(r), &r.BiasCorrected);
    // The distance alone gives the same test and index.
    TProfileInputs d;
    d.DistanceOnly = true;
    d.SquaredDistance = 7.935;
    d.Tasks = 3;
    d.ControlN = 20;
    const TProfileAnalysisResult rd = RunProfileAnalysis(d);
    EXPECT_NEAR(static_cast<double>(rd.PValue), static_cast<double>(r.PValue), 1e-12);
    // Looser than the p value's tolerance, because the limits come from an iterative search while
    // p is a direct tail probability.
    EXPECT_NEAR(static_cast<double>(rd.IndexUpper), static_cast<double>(r.IndexUpper), 1e-9);
    EXPECT_TRUE(rd.Tasks.empty());
}

// With one task the profile test is the two-sided modified t test. Its p
// is checked against 30-digit values, 2 P(T_9 > |z| / sqrt(1.1)) from
// /usr/bin/python3 with mpmath 1.2.1: mpmath.betainc(4.5, 0.5, 0, 9/(9 + t^2),
// regularized=True); the deficit test's own p (a double-precision series, good to
// about 1e-7 relative) agrees to its accuracy.
TEST(ProfileAnalysis, OneTaskIsTheTwoSidedModifiedTTest) {
    // Mean 0 and SD 1 make each score its own z. For -2.5, D^2 = 6.25 and F = 6.25 / 1.1 =
    // 5.68182, which is the square of t = -2.5 / sqrt(1.1).
    struct TCase {
        double Score;
        double Reference;
    };
    const TCase cases[] = {{-2.5, 0.040981334110034952},
                           {0.4, 0.7117653129564086},
                           {1.7, 0.13949285891690475},
                           {-4.0, 0.0041286657717819551}};
    for (const TCase& c : cases) {
        TProfileInputs in;
        in.PatientScores = {c.Score};
        in.ControlMeans = {0};
        in.ControlSds = {1};
        in.ControlCorrelations = {1};
        in.ControlN = 10;
        const TProfileAnalysisResult r = RunProfileAnalysis(in);
        TDeficitInputs deficit;
        deficit.ControlMean = 0;
        deficit.ControlSd = 1;
        deficit.ControlN = 10;
        deficit.PatientScore = c.Score;
        deficit.Alternative = TAlternative::TwoSided;
        const TDeficitAnalysisResult t = FrequentistDeficitTest(deficit, TRunContext{});
        // The tolerance scales with the reference, so the small p of the -4.0 case is held to as
        // many digits as the large p of the 0.4 case.
        EXPECT_NEAR(static_cast<double>(r.PValue), c.Reference, 1e-11 * c.Reference) << c.Score;
        EXPECT_NEAR(static_cast<double>(r.PValue / t.PValue), 1.0, 1e-6) << c.Score;
        EXPECT_NEAR(static_cast<double>(r.F), static_cast<double>(t.T * t.T), 1e-12) << c.Score;
        ASSERT_EQ(r.Tasks.size(), 1u);
        // The per-task p must equal the deficit test's to the last bit, so it has to share that
        // test's series, unlike the profile's own p above.
        EXPECT_EQ(r.Tasks[0].PValue, t.PValue);
    }
    TProfileInputs in;
    in.PatientScores = {-2.5};
    in.ControlMeans = {0};
    in.ControlSds = {1};
    in.ControlCorrelations = {1};
    in.ControlN = 10;
    // The tolerance is half a unit in the eighth decimal, so this checks the p as it would be
    // quoted to eight places.
    EXPECT_NEAR(static_cast<double>(RunProfileAnalysis(in).PValue), 0.04098133, 5e-9);
}

// With D^2 = 0, F is 0 and the whole distribution lies above it, so p is 1. No non-centrality
// gives a value of 0 a positive cumulative probability, so the limits sit at zero distance, where
// the chi-square tail, and so the upper index, is 1.
TEST(ProfileAnalysis, ProfileAtTheMeanCollapsesTheInterval) {
    TProfileInputs in = ThreeTaskExample();
    in.PatientScores = {50, 50, 50};
    const TProfileAnalysisResult r = RunProfileAnalysis(in);
    EXPECT_EQ(r.SquaredDistance, 0);
    EXPECT_EQ(r.PValue, 1);
    EXPECT_TRUE(r.Collapsed);
    EXPECT_TRUE(r.LowerAtZero);
    EXPECT_EQ(r.IndexUpper, 1);
    std::vector<std::string> lines;
    WriteProfileReport(in, r, {}, lines);
    bool said = false;
    for (const std::string& line : lines) {
        said = said || line.find("collapses") != std::string::npos;
    }
    EXPECT_TRUE(said);
}

// Far-out profiles and a million controls: the searches on the non-central
// F go to a non-centrality of millions. Reference: scipy 1.10's
// stats.ncf.cdf (an independent implementation of the non-central F) solved
// for lambda by brentq to 1e-9 in lambda, i.e. 1e-12 or better in delta^2.
// With 17 denominator degrees of freedom the distribution function lies near
// 1 over a long stretch of the Poisson mixture, where the sum must stop on
// the bound of its remaining terms. Further out the searches stop, and the
// refusal says how far they reach.
TEST(ProfileAnalysis, FarOutProfilesAndAMillionControlsReachTheirIntervals) {
    struct TCase {
        double D2;
        std::int32_t N;
        double Median, Lower, Upper; // NaN: not checked
    };
    // NaN never equals itself, so the loop has to recognise this marker with isnan, not with ==.
    const double none = std::nan("");
    const TCase cases[] = {
        {7.935, 1'000'000, 7.934977106210042, 7.9103897628054565, 7.959610729774667},
        {50, 1'000'000, none, 49.85866073138757, 50.14133056063238},
        {1e4, 20, none, 3980.6290142777425, 15890.61432981033},
    };
    for (const TCase& c : cases) {
        TProfileInputs in;
        in.DistanceOnly = true;
        in.Tasks = 3;
        in.SquaredDistance = c.D2;
        in.ControlN = c.N;
        const TProfileAnalysisResult r = RunProfileAnalysis(in);
        // Relative to D^2: about 8e-9 for the first case, but 1e-5 for the 1e4 case, whose limits
        // are in the thousands.
        const double tolerance = 1e-9 * c.D2;
        if (!std::isnan(c.Median)) {
            EXPECT_NEAR(static_cast<double>(r.Median.DeltaSquared), c.Median, tolerance) << c.D2;
        }
        EXPECT_NEAR(static_cast<double>(r.DeltaSquaredLower), c.Lower, tolerance) << c.D2;
        EXPECT_NEAR(static_cast<double>(r.DeltaSquaredUpper), c.Upper, tolerance) << c.D2;
    }

    TProfileInputs in;
    in.DistanceOnly = true;
    in.Tasks = 3;
    in.ControlN = 1'000'000;
    in.SquaredDistance = 200;
    // A try block instead of EXPECT_THROW, because both the type and the wording count: the inner
    // library's domain error must be turned into an argument error that tells the user the reach.
    try {
        RunProfileAnalysis(in);
        ADD_FAILURE() << "a D^2 of 200 with 10^6 controls was computed";
    } catch (const EDomainError& e) {
        ADD_FAILURE() << "the library's message reached the user: " << e.what();
    } catch (const EArgumentError& e) {
        // The full stop is part of the searched text, so a message saying "1000" would not pass.
        EXPECT_NE(std::string(e.what()).find("for D^2 up to about 100."), std::string::npos)
            << e.what();
    }
}

TEST(ProfileAnalysis, ReportNamesTheEstimatorAndBonferroni) {
    const TProfileInputs in = ThreeTaskExample();
    std::vector<std::string> lines;
    WriteProfileReport(in, RunProfileAnalysis(in), {" Controls: typed"}, lines);
    std::string all;
    for (const std::string& line : lines) {
        // The line break keeps the end of one line and the start of the next from forming a match
        // together.
        all += line + "\n";
    }
    EXPECT_NE(all.find("bias-corrected (the default"), std::string::npos);
    EXPECT_NE(all.find("F = 2.25388, df = 3, 17, p = 0.119068"), std::string::npos) << all;
    // The Bonferroni threshold divides .05 by the three tasks: .05 / 3 = 0.01667.
    EXPECT_NE(all.find("p < 0.01667"), std::string::npos) << all;
    EXPECT_NE(all.find(" Controls: typed"), std::string::npos);
}

TEST(ProfileAnalysis, RawControlsGiveTheirSummaries) {
    // The header is not a control, so five rows give n = 5. The columns have means 3 and 3.6 and
    // correlate at about .82, while the patient is low on one and high on the other.
    const std::string csv = "a,b\n1,2\n2,2.5\n3,4.5\n4,3\n5,6\n";
    TProfileInputs in;
    in.PatientScores = {0, 7};
    FillProfileControls(csv, {"a", "b"}, in);
    EXPECT_EQ(in.ControlN, 5);
    const TProfileAnalysisResult r = RunProfileAnalysis(in);
    EXPECT_GT(r.SquaredDistance, 0);
}

TEST(ProfileAnalysis, RefusesInputsItCannotUse) {
    struct TCase {
        const char* What;
        // A plain function pointer, so the edits must be lambdas without captures.
        void (*Edit)(TProfileInputs&);
    };
    const TCase cases[] = {
        {"no scores", [](TProfileInputs& in) { in.PatientScores.clear(); }},
        {"sizes differ", [](TProfileInputs& in) { in.ControlMeans.pop_back(); }},
        {"zero SD", [](TProfileInputs& in) { in.ControlSds[1] = 0; }},
        {"nan score", [](TProfileInputs& in) { in.PatientScores[0] = std::nan(""); }},
        {"asymmetric", [](TProfileInputs& in) { in.ControlCorrelations[1] = .4; }},
        {"correlation 1", [](TProfileInputs& in) {
             // Both mirror entries change, so the refusal is for the correlation of 1 and not for
             // asymmetry.
             in.ControlCorrelations[1] = 1;
             in.ControlCorrelations[3] = 1;
         }},
        {"not positive definite", [](TProfileInputs& in) {
             // Each entry is a possible correlation, but together they are not: the determinant is
             // 1 - 1.458 - 2.43 = -2.888.
             in.ControlCorrelations = {1, .9, -.9, .9, 1, .9, -.9, .9, 1};
         }},
        {"n not above k", [](TProfileInputs& in) { in.ControlN = 3; }},
        {"level", [](TProfileInputs& in) { in.Level = 1; }},
        {"alpha", [](TProfileInputs& in) { in.Alpha = 0; }},
        {"distance negative", [](TProfileInputs& in) {
             in.DistanceOnly = true;
             in.Tasks = 3;
             in.SquaredDistance = -1;
         }},
        {"distance huge", [](TProfileInputs& in) {
             in.DistanceOnly = true;
             in.Tasks = 3;
             in.SquaredDistance = 1e300;
         }},
    };
    for (const TCase& c : cases) {
        // A fresh copy for each case, so one edit cannot cause the next case's refusal.
        TProfileInputs in = ThreeTaskExample();
        c.Edit(in);
        EXPECT_THROW(RunProfileAnalysis(in), EArgumentError) << c.What;
    }
}

} // namespace
