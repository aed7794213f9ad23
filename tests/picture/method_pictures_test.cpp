// The pictures of the regression, battery and profile analyses from the
// named results of real runs: the patient's point lies where the results
// put it relative to the band, the bars follow P(count >= j) and the
// patient's count, the profile's points follow the z scores.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "picture/analysis_picture.h"
#include "picture_test_support.h"

namespace {

TAnalysisOutcome RunWithGroup(const std::string& name, const std::map<std::string, std::string>& fields,
                              const std::vector<std::map<std::string, std::string>>& group,
                              const std::string& matrix,
                              const std::map<std::string, std::string>& options = {}) {
    const TAnalysisEntry& entry = *FindAnalysis(name);
    TAnalysisRequest request;
    request.FieldTexts = fields;
    request.OptionTexts = options;
    request.GroupTexts[entry.Groups.front().Key] = group;
    request.MatrixTexts["correlations"] = matrix;
    TAnalysisOutcome outcome = RunAnalysis(entry, request);
    EXPECT_EQ(outcome.Status, TOutcomeStatus::Done) << outcome.Message;
    return outcome;
}

// The band's polygon's edges at the picture's x nearest at.X: the upper edge
// is the first half of its points, the lower the second (reversed).
void BandAt(const TPictureItem& band, double x, double& top, double& bottom) {
    const std::size_t half = band.Points.size() / 2;
    std::size_t best = 0;
    for (std::size_t i = 0; i < half; ++i) {
        if (std::fabs(band.Points[i].X - x) < std::fabs(band.Points[best].X - x)) {
            best = i;
        }
    }
    top = band.Points[best].Y;
    bottom = band.Points[band.Points.size() - 1 - best].Y;
}

} // namespace

// Significant at 95% (t = -2.63 on 28 df): the patient's point lies below
// the band; at 99.9% (t_crit 3.67) inside it.
TEST(MethodPictures, RegressionBandHoldsThePatientOnlyWhenTheTestDoesNotReject) {
    for (const auto& [level, inside] : {std::pair<const char*, bool>{"0.95", false}, {"0.999", true}}) {
        const TAnalysisOutcome outcome = RunWithGroup(
            "regression",
            {{"CriterionMean", "53"}, {"CriterionSd", "10.5"}, {"ControlN", "30"},
             {"PatientScore", "40"}},
            {{{"Mean", "50"}, {"Sd", "10"}, {"Value", "55"}}}, "1,0.8\n0.8,1\n",
            {{"level", level}});
        const std::optional<TDisplayList> picture = EntryDrawn("regression", outcome.Values);
        ASSERT_TRUE(picture.has_value());
        const TPictureItem* band = picture->Find("band");
        const TPictureItem* patient = picture->Find("patient-point");
        ASSERT_NE(band, nullptr);
        ASSERT_NE(patient, nullptr);
        double top = 0, bottom = 0;
        BandAt(*band, patient->Points[0].X, top, bottom);
        // y grows downward: inside means top < y < bottom.
        const double y = patient->Points[0].Y;
        EXPECT_EQ(y > top && y < bottom, inside) << level;
        EXPECT_GT(y, top) << level; // never above the band: the score is below the prediction
    }
}

TEST(MethodPictures, BatteryBarsFollowTheRatesAndMarkThePatientsCount) {
    const TAnalysisOutcome outcome = RunWithGroup(
        "battery", {{"Cut", "5"}},
        {{{"Value", "-2"}}, {{"Value", "-1.8"}}, {{"Value", "0"}}, {{"Value", "1"}}},
        "1,.61,.64,.45\n.61,1,.62,.52\n.64,.62,1,.51\n.45,.52,.51,1\n", {{"draws", "20000"}});
    const std::optional<TDisplayList> picture = EntryDrawn("battery", outcome.Values);
    ASSERT_TRUE(picture.has_value());
    std::vector<const TPictureItem*> bars = All(*picture, "bar");
    const std::vector<const TPictureItem*> patient = All(*picture, "patient-bar");
    ASSERT_EQ(patient.size(), 1u);
    ASSERT_EQ(bars.size(), 3u);
    bars.insert(bars.begin() + 1, patient.front()); // the patient's count is 2
    for (std::size_t j = 1; j < bars.size(); ++j) {
        // P(count >= j) falls with j: each bar's top no higher than the last.
        EXPECT_GE(bars[j]->Points[2].Y, bars[j - 1]->Points[2].Y) << j;
        EXPECT_GT(bars[j]->Points[0].X, bars[j - 1]->Points[0].X) << j;
    }
    EXPECT_EQ(All(*picture, "independent").size(), 4u);
}

TEST(MethodPictures, ProfilePointsFollowTheZScores) {
    const TAnalysisOutcome outcome = RunWithGroup(
        "profile", {{"ControlN", "20"}},
        {{{"Mean", "50"}, {"Sd", "10"}, {"Score", "35"}},
         {{"Mean", "50"}, {"Sd", "10"}, {"Score", "38"}},
         {{"Mean", "50"}, {"Sd", "10"}, {"Score", "60"}}},
        "1,.5,.5\n.5,1,.5\n.5,.5,1\n");
    const std::optional<TDisplayList> picture = EntryDrawn("profile", outcome.Values);
    ASSERT_TRUE(picture.has_value());
    const std::vector<const TPictureItem*> points = All(*picture, "patient-point");
    const TPictureItem* mean = picture->Find("mean");
    ASSERT_EQ(points.size(), 3u);
    ASSERT_NE(mean, nullptr);
    const double zero = mean->Points[0].Y;
    // z = -1.5, -1.2, +1.0: below, less far below, above the mean line.
    EXPECT_GT(points[0]->Points[0].Y, points[1]->Points[0].Y);
    EXPECT_GT(points[1]->Points[0].Y, zero);
    EXPECT_LT(points[2]->Points[0].Y, zero);
    // Equal steps of z give equal steps of the picture: -1.5 lies 1.5 times
    // as far from the line as +1.0.
    EXPECT_NEAR((points[0]->Points[0].Y - zero) / (zero - points[2]->Points[0].Y), 1.5, 1e-9);
}
