// The picture of a case: the shaded area is the deficit test's percentage,
// the patient's mark and point sit where the scales put their scores, the
// ellipse is the 95% contour, and the SVG holds the same items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/modified_t.h"
#include "picture/case_picture.h"
#include "picture/svg_writer.h"
#include "picture_test_support.h"

namespace {

TCasePictureData Case(double patientX, double patientY, int n, double r) {
    TCaseInputs inputs{100, 15, 50, 10, r, n, patientX, patientY, coBayesian};
    TCaseResults results;
    results.DeficitX = DeficitTest(patientX, 100, 15, n);
    results.DeficitY = DeficitTest(patientY, 50, 10, n);
    // The interval search is not part of the picture; any interval will do.
    results.DeficitX.PercentLower = 0.8;
    results.DeficitX.PercentUpper = 12.4;
    results.ZX = (patientX - 100) / 15;
    results.ZY = (patientY - 50) / 10;
    // As the dissociation entry gives its picture.
    const auto task = [&](const char* name, double mean, double sd, double patient,
                          const TDeficitResult& deficit) {
        return TTaskPicture{name,
                            mean,
                            sd,
                            inputs.ControlN,
                            patient,
                            static_cast<double>(deficit.PercentBelow),
                            static_cast<double>(deficit.PercentLower),
                            static_cast<double>(deficit.PercentUpper)};
    };
    TCasePictureData data;
    data.Tasks = {
        task("Task X", inputs.ControlMeanX, inputs.ControlSdX, inputs.PatientX, results.DeficitX),
        task("Task Y", inputs.ControlMeanY, inputs.ControlSdY, inputs.PatientY, results.DeficitY)};
    data.HasPair = true;
    data.Correlation = inputs.ControlCorrelation;
    data.ZX = results.ZX;
    data.ZY = results.ZY;
    return data;
}

} // namespace

// The area under the drawn curve left of the patient, as a share of the whole
// area under it, matches the deficit test's percentage below (the t
// distribution function), within what the drawn scale cuts off in the tails.
TEST(CasePicture, ShadedShareIsThePercentageBelow) {
    for (const auto& [patient, n] : {std::pair{70.0, 20}, {100.0, 5}, {118.0, 50}, {58.0, 3}}) {
        const TCasePictureData data = Case(patient, 50, n, 0.5);
        const TDisplayList list = CasePicture(data);
        const TPictureItem* shade = list.Find("shaded-area");
        const TPictureItem* curve = list.Find("density");
        ASSERT_TRUE(shade && curve);
        std::vector<TPicturePoint> whole = curve->Points;
        whole.push_back({curve->Points.back().X, shade->Points.front().Y});
        whole.push_back(shade->Points.front());
        const double share = 100 * Area(shade->Points) / Area(whole);
        // Student's t on 2 df leaves about 1.3% beyond 4 predictive sds on
        // each side; the share is taken within the drawn scale.
        const double tail = n == 3 ? 3.0 : 0.6;
        EXPECT_NEAR(share, data.Tasks[0].Percent, tail) << patient << " n=" << n;
    }
}

// The predictive density integrates to one (Simpson's rule over +-60 sds).
TEST(CasePicture, PredictiveDensityIsADensity) {
    for (const int n : {3, 10, 1000}) {
        const TTaskPicture task{"X", 10, 2, n, 0, 50, 0, 100};
        const double scale = 2 * std::sqrt(1 + 1.0 / n);
        const int steps = 20000;
        const double a = 10 - 600 * scale, b = 10 + 600 * scale, h = (b - a) / steps;
        double sum = PredictiveDensity(task, a) + PredictiveDensity(task, b);
        for (int k = 1; k < steps; ++k) {
            sum += (k % 2 ? 4 : 2) * PredictiveDensity(task, a + k * h);
        }
        EXPECT_NEAR(sum * h / 3, 1.0, n == 3 ? 2e-3 : 1e-6) << n;
    }
}

// The patient's mark stands at the patient's score on the scale that the
// tick labels print, and the labels carry the percentage and its interval.
TEST(CasePicture, PatientMarkWhereTheScaleSays) {
    const TCasePictureData data = Case(70, 32, 20, 0.6);
    const TDisplayList list = CasePicture(data);
    const auto marks = All(list, "patient-mark");
    ASSERT_EQ(marks.size(), 2u);
    const auto ticks = All(list, "tick");
    const double scores[] = {70, 32};
    for (int task = 0; task < 2; ++task) {
        // The panel's ticks hang just below its base line, where the mark ends.
        const double base = marks[task]->Points[1].Y;
        std::vector<const TPictureItem*> panelTicks;
        for (const TPictureItem* tick : ticks) {
            if (tick->Points[0].Y > base && tick->Points[0].Y < base + 20) {
                panelTicks.push_back(tick);
            }
        }
        ASSERT_GE(panelTicks.size(), 2u);
        EXPECT_NEAR(ScoreAt(panelTicks, marks[task]->Points[0].X), scores[task], 1e-6);
    }
    const auto labels = All(list, "percent-label");
    ASSERT_EQ(labels.size(), 2u);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1f%%", data.Tasks[0].Percent);
    EXPECT_EQ(labels[0]->Text.rfind(expected, 0), 0u) << labels[0]->Text;
    EXPECT_NE(labels[0]->Text.find("(95% interval 0.80% to 12.4%)"), std::string::npos)
        << labels[0]->Text;
}

// Every point of the drawn ellipse has Mahalanobis distance^2 = -2 ln 0.05
// in standardized scores, and the patient's point sits at (zX, zY).
TEST(CasePicture, EllipseIsTheNinetyFiveContour) {
    for (const double r : {-0.8, 0.0, 0.6, 0.95}) {
        const TCasePictureData data = Case(70, 62, 20, r);
        const TDisplayList list = CasePicture(data);
        const TPictureItem* ellipse = list.Find("ellipse");
        const TPictureItem* point = list.Find("patient-point");
        ASSERT_TRUE(ellipse && point);
        // The z scale from the axis ticks: "0" and the last x tick.
        std::vector<const TPictureItem*> xTicks;
        for (const TPictureItem& item : list.Items) {
            if (item.Role == "tick" && item.Points[0].Y > ellipse->Points[0].Y - 400 &&
                &item > list.Find("ellipse")) {
                xTicks.push_back(&item);
            }
        }
        ASSERT_GE(xTicks.size(), 2u);
        const double x0 = xTicks.front()->Points[0].X, z0 = std::stod(xTicks.front()->Text);
        const double x1 = xTicks.back()->Points[0].X, z1 = std::stod(xTicks.back()->Text);
        const double perUnit = (x1 - x0) / (z1 - z0);
        const double originX = x0 - z0 * perUnit;
        // The y axis has the same units; its origin is the centre of the ellipse.
        double cy = 0;
        for (const TPicturePoint& p : ellipse->Points) {
            cy += p.Y / ellipse->Points.size();
        }
        for (const TPicturePoint& p : ellipse->Points) {
            const double zx = (p.X - originX) / perUnit;
            const double zy = (cy - p.Y) / perUnit;
            const double d2 = (zx * zx - 2 * r * zx * zy + zy * zy) / (1 - r * r);
            EXPECT_NEAR(d2, -2 * std::log(0.05), 1e-6);
        }
        EXPECT_NEAR((point->Points[0].X - originX) / perUnit, data.ZX, 1e-9);
        EXPECT_NEAR((cy - point->Points[0].Y) / perUnit, data.ZY, 1e-9);
    }
}

// A score far beyond the controls is marked at the edge and said to be so;
// values that are not finite give a picture that says there is none.
TEST(CasePicture, ExtremeAndBrokenValues) {
    const TDisplayList far = CasePicture(Case(-900, 50, 20, 0.5));
    const TPictureItem* label = far.Find("patient-label");
    ASSERT_TRUE(label);
    EXPECT_NE(label->Text.find("beyond the scale"), std::string::npos);
    EXPECT_NEAR(far.Find("patient-mark")->Points[0].X, 14, 1e-9);

    TCasePictureData broken = Case(70, 50, 20, 0.5);
    broken.Tasks[1].Percent = std::nan("");
    const TDisplayList none = CasePicture(broken);
    EXPECT_EQ(none.Find("patient-mark"), nullptr);
    EXPECT_NE(PictureSvg(none).find("No picture"), std::string::npos);
}

// The SVG holds one element per item, in picture units, with texts escaped.
TEST(CasePicture, SvgHoldsTheItems) {
    TDisplayList list;
    list.Width = 100;
    list.Height = 50;
    TPictureItem line;
    line.Points = {{1, 2}, {3.456, 4}};
    line.Stroke = "#c0392b";
    line.Role = "patient-mark";
    TPictureItem text;
    text.Kind = pkText;
    text.Points = {{5, 6}};
    text.Text = "A < B & \"C\"";
    text.Anchor = taMiddle;
    list.Items = {line, text};
    const std::string svg = PictureSvg(list);
    EXPECT_NE(svg.find("viewBox=\"0 0 100 50\""), std::string::npos);
    EXPECT_NE(svg.find("<polyline class=\"patient-mark\" points=\"1,2 3.46,4\" fill=\"none\" "
                       "stroke=\"#c0392b\""),
              std::string::npos)
        << svg;
    EXPECT_NE(
        svg.find("text-anchor=\"middle\" fill=\"#000000\">A &lt; B &amp; &quot;C&quot;</text>"),
        std::string::npos)
        << svg;
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}
