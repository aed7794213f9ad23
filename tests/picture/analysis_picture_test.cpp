// The picture of an analysis of the catalogue, built from its name and the
// named results of a real run: the mark stands at the patient's score, the
// shaded share is the reported percentage on its side, the interval is
// written at the analysis's level, and the ellipse holds that level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "catalogue/analysis_catalogue.h"
#include "picture/analysis_picture.h"
#include "picture/svg_writer.h"
#include "picture_test_support.h"

namespace {

TAnalysisOutcome RunEntry(const std::string& name, const std::vector<std::string>& fields,
                          const std::map<std::string, std::string>& options) {
    const TAnalysisEntry& entry = *FindAnalysis(name);
    TAnalysisRequest request;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        request.FieldTexts[entry.Fields[k].Key] = fields[k];
    }
    request.OptionTexts = options;
    TAnalysisOutcome outcome = RunAnalysis(entry, request);
    EXPECT_EQ(outcome.Status, TOutcomeStatus::Done) << outcome.Message;
    return outcome;
}

std::string PercentText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 1 || value > 99 ? "%.2f%%" : "%.1f%%", value);
    return text;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// One task: for each alternative the shaded area lies on the side the
// report's percentage counts (below for less, above for greater, the
// patient's side of the mean for two-sided), its share of the area under the
// curve is that percentage (the t distribution function, so the drawn curve
// and the frequentist test agree), and the label carries the percentage and
// its interval at the chosen level.
TEST(AnalysisPicture, DeficitShadesTheReportedSide) {
    struct TCase {
        const char* score;
        const char* alternative;
        bool above;
    };
    for (const TCase c : {TCase{"70", "less", false},
                          {"127", "greater", true},
                          {"112", "two-sided", true},
                          {"88", "two-sided", false},
                          {"130", "less", false}}) {
        const TAnalysisOutcome outcome =
            RunEntry("deficit", {"100", "15", "20", c.score},
                     {{"alternative", c.alternative}, {"level", "0.9"}});
        const auto picture = EntryDrawn("deficit", outcome.Values);
        ASSERT_TRUE(picture.has_value());
        const TPictureItem* mark = picture->Find("patient-mark");
        const TPictureItem* shade = picture->Find("shaded-area");
        const TPictureItem* curve = picture->Find("density");
        const TPictureItem* label = picture->Find("percent-label");
        ASSERT_TRUE(mark && shade && curve && label);
        EXPECT_EQ(All(*picture, "patient-mark").size(), 1u);

        const double score = std::stod(c.score);
        const double base = mark->Points[1].Y;
        const auto ticks = PanelTicks(*picture, base);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_NEAR(ScoreAt(ticks, mark->Points[0].X), score, 1e-6) << c.score;

        // The shaded area runs from the mark to the scale's end on its side.
        const double farEnd = c.above ? curve->Points.back().X : curve->Points.front().X;
        EXPECT_NEAR(shade->Points.front().X, c.above ? mark->Points[0].X : farEnd, 1e-9);
        EXPECT_NEAR(shade->Points.back().X, c.above ? farEnd : mark->Points[0].X, 1e-9);

        const double percent = FindResult(outcome.Values, "Percent")->Number;
        const TResultValue& interval = *FindResult(outcome.Values, "PercentInterval");
        // Student's t on 19 df leaves under 0.1% beyond 4 predictive sds.
        EXPECT_NEAR(ShadedShare(*shade, *curve, base), percent, 0.15)
            << c.score << " " << c.alternative;
        EXPECT_EQ(label->Text, PercentText(percent) + " of controls " +
                                   (c.above ? "above" : "below") + " the patient (90% interval " +
                                   PercentText(interval.Number) + " to " +
                                   PercentText(interval.Upper) + ")");
    }
}

// Two tasks: each panel marks its task's score and writes the percentage of
// controls below the patient with its interval as the deficit analysis of
// that task gives them at the same level; the ellipse is the contour that
// holds the level's share of the controls (Mahalanobis distance squared
// -2 ln(1 - level), the chi-square point on 2 df), the patient's point sits
// at the reported standardized scores, and the difference test's percentage
// is written under the pair's title.
TEST(AnalysisPicture, DifferenceShowsBothTasksAndTheEllipse) {
    for (const char* level : {"0.95", "0.8"}) {
        const TAnalysisOutcome outcome =
            RunEntry("difference", {"100", "15", "50", "10", "0.6", "20", "70", "48"},
                     {{"test", "udt"}, {"level", level}});
        const auto picture = EntryDrawn("difference", outcome.Values);
        ASSERT_TRUE(picture.has_value());
        const auto marks = All(*picture, "patient-mark");
        const auto labels = All(*picture, "percent-label");
        ASSERT_EQ(marks.size(), 2u);
        ASSERT_EQ(labels.size(), 2u);
        const std::vector<std::vector<std::string>> tasks = {{"100", "15", "20", "70"},
                                                             {"50", "10", "20", "48"}};
        const std::string levelText = std::string(level) == "0.95" ? "95%" : "80%";
        for (int k = 0; k < 2; ++k) {
            const auto ticks = PanelTicks(*picture, marks[k]->Points[1].Y);
            ASSERT_GE(ticks.size(), 2u);
            EXPECT_NEAR(ScoreAt(ticks, marks[k]->Points[0].X), std::stod(tasks[k][3]), 1e-6);
            const TAnalysisOutcome deficit =
                RunEntry("deficit", tasks[k], {{"alternative", "less"}, {"level", level}});
            const TResultValue& interval = *FindResult(deficit.Values, "PercentInterval");
            EXPECT_EQ(labels[k]->Text, PercentText(FindResult(deficit.Values, "Percent")->Number) +
                                           " of controls below the patient (" + levelText +
                                           " interval " + PercentText(interval.Number) + " to " +
                                           PercentText(interval.Upper) + ")");
        }

        const TPictureItem* ellipse = picture->Find("ellipse");
        const TPictureItem* point = picture->Find("patient-point");
        ASSERT_TRUE(ellipse && point);
        // The z scale from the x ticks drawn after the ellipse (below the plot).
        std::vector<const TPictureItem*> zTicks;
        for (const TPictureItem& item : picture->Items) {
            if (item.Role == "tick" && &item > ellipse) {
                zTicks.push_back(&item);
            }
        }
        ASSERT_GE(zTicks.size(), 2u);
        const double x0 = zTicks.front()->Points[0].X, z0 = std::stod(zTicks.front()->Text);
        const double x1 = zTicks.back()->Points[0].X, z1 = std::stod(zTicks.back()->Text);
        const double perUnit = (x1 - x0) / (z1 - z0);
        const double originX = x0 - z0 * perUnit;
        double originY = 0;
        for (const TPicturePoint& p : ellipse->Points) {
            originY += p.Y / ellipse->Points.size();
        }
        const double r = 0.6;
        for (const TPicturePoint& p : ellipse->Points) {
            const double zx = (p.X - originX) / perUnit;
            const double zy = (originY - p.Y) / perUnit;
            EXPECT_NEAR((zx * zx - 2 * r * zx * zy + zy * zy) / (1 - r * r),
                        -2 * std::log(1 - std::stod(level)), 1e-6);
        }
        EXPECT_NEAR((point->Points[0].X - originX) / perUnit, -2.0, 1e-9);
        EXPECT_NEAR((originY - point->Points[0].Y) / perUnit, -0.2, 1e-9);

        bool titled = false;
        for (const TPictureItem* title : All(*picture, "title")) {
            titled = titled || Contains(title->Text, "controls' " + levelText + " ellipse");
        }
        EXPECT_TRUE(titled);
        const TPictureItem* note = picture->Find("pair-note");
        ASSERT_TRUE(note != nullptr);
        EXPECT_EQ(note->Text.rfind(
                      "X - Y: " + PercentText(FindResult(outcome.Values, "Percent")->Number), 0),
                  0u)
            << note->Text;
    }
}

// Analyses that draw no picture, and results without their inputs, give
// none; inputs that cannot be drawn give the picture that says so.
TEST(AnalysisPicture, NoPictureWithoutACase) {
    const TAnalysisOutcome deficit = RunEntry("deficit", {"100", "15", "20", "70"}, {});
    EXPECT_FALSE(EntryDrawn("dissociation", deficit.Values).has_value());
    EXPECT_FALSE(EntryDrawn("power-deficit", deficit.Values).has_value());
    EXPECT_FALSE(EntryDrawn("no-such-analysis", deficit.Values).has_value());
    std::vector<TResultValue> withoutInputs = deficit.Values;
    std::erase_if(withoutInputs, [](const TResultValue& v) { return v.Key == "Inputs"; });
    EXPECT_FALSE(EntryDrawn("deficit", withoutInputs).has_value());

    std::vector<TResultValue> noPercent = deficit.Values;
    std::erase_if(noPercent, [](const TResultValue& v) { return v.Key == "Percent"; });
    const auto broken = EntryDrawn("deficit", noPercent);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->Find("patient-mark"), nullptr);
    EXPECT_TRUE(Contains(broken->Find("title")->Text, "No picture"));
}

// The dissociation's picture is the same drawn from the run's results as
// from a case that kept them without their inputs (the worksheet's analysis
// of an earlier version), the eight values then read from the kept field
// texts; without either, or without the deficit tests' intervals, none.
TEST(AnalysisPicture, DissociationFromItsInputsOrItsFieldTexts) {
    const TAnalysisEntry& entry = *FindAnalysis("dissociation");
    const std::vector<std::string> texts = {"100", "15", "50", "10", "0.6", "20", "70", "48"};
    TAnalysisRequest request;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        request.FieldTexts[entry.Fields[k].Key] = texts[k];
    }
    const TAnalysisOutcome outcome = RunAnalysis(entry, request);
    ASSERT_EQ(outcome.Status, TOutcomeStatus::Done);
    const auto drawn = EntryDrawn("dissociation", outcome.Values);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(All(*drawn, "patient-mark").size(), 2u);
    EXPECT_NE(drawn->Find("ellipse"), nullptr);

    std::vector<TResultValue> kept = outcome.Values;
    std::erase_if(kept, [](const TResultValue& v) { return v.Key == "Inputs"; });
    const auto fromTexts = EntryDrawn("dissociation", kept, request);
    ASSERT_TRUE(fromTexts.has_value());
    EXPECT_EQ(PictureSvg(*fromTexts), PictureSvg(*drawn));

    EXPECT_FALSE(EntryDrawn("dissociation", kept).has_value());
    TAnalysisRequest refused = request;
    refused.FieldTexts["ControlSdX"] = "0";
    EXPECT_FALSE(EntryDrawn("dissociation", kept, refused).has_value());
    std::vector<TResultValue> noInterval = outcome.Values;
    for (TResultValue& v : noInterval) {
        if (v.Key == "DeficitY") {
            std::erase_if(v.Members,
                          [](const TResultValue& m) { return m.Key == "PercentInterval"; });
        }
    }
    EXPECT_FALSE(EntryDrawn("dissociation", noInterval).has_value());
}
