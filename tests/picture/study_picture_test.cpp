// The study's picture from a real run: one line per effect size through its
// conditions in the order of n, each point as high as its rejection rate,
// the dashed level of alpha; no picture without conditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "picture/analysis_picture.h"
#include "picture/svg_writer.h"
#include "picture_test_support.h"

TEST(StudyPicture, OneLinePerEffectThroughItsConditionsByN) {
    TAnalysisRequest request;
    // The n of the effect -1.5 out of order; the effect 0 at two n, the rsdt
    // effect at one (a point, no line).
    request.MatrixTexts["grid"] = "test,n,r,effect,effect_x,effect_y,runs\n"
                                  "deficit,30,,-1.5,,,200\n"
                                  "deficit,5,,-1.5,,,200\n"
                                  "deficit,15,,-1.5,,,200\n"
                                  "deficit,5,,0,,,200\n"
                                  "deficit,30,,0,,,200\n"
                                  "rsdt,15,0.5,,-2,0,200\n";
    request.MatrixNames["grid"] = "grid.csv";
    const TAnalysisOutcome outcome = RunAnalysis(*FindAnalysis("study"), request);
    ASSERT_EQ(outcome.Status, TOutcomeStatus::Done) << outcome.Message;
    const std::optional<TDisplayList> picture = EntryDrawn("study", outcome.Values);
    ASSERT_TRUE(picture.has_value());
    const auto lines = All(*picture, "rate-line");
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(All(*picture, "rate").size(), 6U);
    EXPECT_EQ(All(*picture, "legend-label").size(), 3U);
    EXPECT_EQ(All(*picture, "legend-label")[0]->Text, "deficit, effect -1.5");
    // The first line runs left to right through n = 5, 15, 30, its heights
    // in the order of the conditions' rates (higher rate, smaller y).
    const TPictureItem& first = *lines[0];
    ASSERT_EQ(first.Points.size(), 3U);
    EXPECT_LT(first.Points[0].X, first.Points[1].X);
    EXPECT_LT(first.Points[1].X, first.Points[2].X);
    const TResultValue* conditions = FindResult(outcome.Values, "Conditions");
    const auto rate = [&](int i) {
        return FindResult(conditions->Members[static_cast<std::size_t>(i)].Members, "RejectionRate")
            ->Number;
    };
    const auto height = [&](double r) { return first.Points[0].Y + (rate(1) - r) * 260; };
    EXPECT_NEAR(first.Points[1].Y, height(rate(2)), 1e-9);
    EXPECT_NEAR(first.Points[2].Y, height(rate(0)), 1e-9);
    const TPictureItem* alpha = picture->Find("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_NEAR(alpha->Points[0].Y, height(0.05), 1e-9);
    EXPECT_NE(PictureSvg(*picture).find("deficit, effect 0"), std::string::npos);

    EXPECT_FALSE(EntryDrawn("study", {}).has_value());
}
