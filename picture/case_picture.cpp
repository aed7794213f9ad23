#include "picture/case_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double PanelHeight = 180;
// The pair panel: its title, the square plot and the x axis's label under it.
constexpr double PairHeight = 364;
constexpr double Margin = 14;
// An odd count puts the middle sample, k = 80 of 0 to 160, on the mean, so the curve's peak is
// drawn exactly.
constexpr int CurvePoints = 161;
// Half the width of a task panel's scale, in predictive standard
// deviations, before it widens to take in the patient's score, and the most
// it widens to.
constexpr double HalfRange = 4;
constexpr double MostHalfRange = 12;

const std::string ControlColour = "#2b6cb0";
const std::string ShadeColour = "#a9cbe8";
const std::string EllipseFill = "#dbe9f6";
const std::string PatientColour = "#c0392b";
const std::string AxisColour = "#444444";
const std::string TextColour = "#000000";

std::string Format(const char* format, double value) {
    char text[64];
    // The format must take exactly one double. Longer results are cut to 63 characters.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A percentage as the picture writes it: two decimals below 1%, one above.
std::string Percent(double value) {
    // Values above 99 also get two decimals, so 99.96 does not appear as 100.0.
    return Format(value < 1 || value > 99 ? "%.2f" : "%.1f", value) + "%";
}

// A level as the picture writes it: 0.95 as "95%", 0.999 as "99.9%".
std::string LevelText(double level) {
    return Format("%.4g", 100 * level) + "%";
}

TPictureItem Text(double x, double y, const std::string& text, double size, TTextAnchor anchor,
                  const std::string& role, bool bold = false,
                  const std::string& colour = TextColour) {
    TPictureItem item;
    item.Kind = pkText;
    item.Points = {{x, y}};
    item.Text = text;
    item.FontSize = size;
    item.Anchor = anchor;
    item.Role = role;
    item.Bold = bold;
    item.Fill = colour;
    return item;
}

TPictureItem Line(TPicturePoint a, TPicturePoint b, const std::string& colour, double width,
                  const std::string& role) {
    TPictureItem item;
    item.Kind = pkPolyline;
    item.Points = {a, b};
    item.Stroke = colour;
    item.StrokeWidth = width;
    item.Role = role;
    return item;
}

double Predictive(const TTaskPicture& task) {
    // For a standard deviation of 10 and 25 controls this is 10 * sqrt(1.04), about 10.2. The 1.0
    // keeps the division in floating point; an integer 1 / n would be 0.
    return task.ControlSd * std::sqrt(1.0 + 1.0 / task.ControlN);
}

bool Finite(const TTaskPicture& task) {
    // A positive standard deviation keeps the later divisions defined, and at least 3 controls
    // leave 2 or more degrees of freedom. Percent and its limits need only be finite; their range
    // is not tested.
    return std::isfinite(task.Level) && task.Level > 0 && task.Level < 1 &&
           std::isfinite(task.ControlMean) && std::isfinite(task.ControlSd) && task.ControlSd > 0 &&
           task.ControlN >= 3 && std::isfinite(task.Patient) && std::isfinite(task.Percent) &&
           std::isfinite(task.PercentLower) && std::isfinite(task.PercentUpper);
}

// Expects a task that has passed Finite. The builder works downward from top and stays within
// PanelHeight.
void AddTaskPanel(TDisplayList& list, const TTaskPicture& task, double top) {
    const double scale = Predictive(task);
    const double mean = task.ControlMean;
    // The scale: mean +- HalfRange predictive sds, widened to take in the
    // patient with a little room, but never beyond MostHalfRange.
    const double patientDistance = std::abs(task.Patient - mean) / scale;
    // In predictive standard deviations, a patient 2 away gives a half width of 4, one 5 away
    // gives 5.5, and one 20 away gives 12, with the mark then placed at the edge.
    const double half =
        std::clamp(std::max(HalfRange, patientDistance + 0.5), HalfRange, MostHalfRange) * scale;
    const double low = mean - half;
    const double high = mean + half;
    const double left = Margin;
    const double right = list.Width - Margin;
    // The 34 units under the base line hold the tick numbers at +15 and the percentage line at
    // +29.
    const double base = top + PanelHeight - 34;
    const double peakTop = top + 40;
    const auto X = [&](double score) {
        return left + (score - low) / (high - low) * (right - left);
    };
    // The density is greatest at the mean, so dividing by this value makes the curve fill the
    // height from base to peakTop whatever the standard deviation.
    const double peak = PredictiveDensity(task, mean);
    const auto Y = [&](double density) { return base - density / peak * (base - peakTop); };

    list.Items.push_back(
        Text(left, top + 14, task.Name + ": controls' distribution", 11, taStart, "title", true));

    // The area under the curve on the side the percentage counts: from the
    // scale's left end to the patient's score, or from it to the right end.
    const double shown = std::clamp(task.Patient, low, high);
    const double from = task.Above ? shown : low;
    const double to = task.Above ? high : shown;
    TPictureItem shade;
    shade.Kind = pkPolygon;
    shade.Fill = ShadeColour;
    shade.Role = "shaded-area";
    // Starting and ending on the base line gives the closed polygon a flat bottom.
    shade.Points.push_back({X(from), base});
    for (int k = 0; k < CurvePoints; ++k) {
        const double score = from + (to - from) * k / (CurvePoints - 1);
        shade.Points.push_back({X(score), Y(PredictiveDensity(task, score))});
    }
    shade.Points.push_back({X(to), base});
    list.Items.push_back(shade);

    TPictureItem curve;
    curve.Kind = pkPolyline;
    curve.Stroke = ControlColour;
    curve.StrokeWidth = 2;
    curve.Role = "density";
    for (int k = 0; k < CurvePoints; ++k) {
        const double score = low + (high - low) * k / (CurvePoints - 1);
        curve.Points.push_back({X(score), Y(PredictiveDensity(task, score))});
    }
    list.Items.push_back(curve);

    // The axis with ticks at the mean and whole standard deviations from it.
    list.Items.push_back(Line({left, base}, {right, base}, AxisColour, 1, "axis"));
    // Ticks count control standard deviations, while half is measured in the slightly larger
    // predictive ones. With 25 controls and the narrowest scale, half is 4.08 standard deviations,
    // giving 4 steps on each side. Above 6 steps only every second is labelled, above 12 every
    // fourth.
    const int steps = static_cast<int>(std::floor(half / task.ControlSd));
    const int every = steps > 6 ? (steps > 12 ? 4 : 2) : 1;
    for (int k = -steps; k <= steps; ++k) {
        // The remainder is 0 for negative multiples too, so ticks lie symmetrically and the mean
        // keeps its own.
        if (k % every != 0) {
            continue;
        }
        const double score = mean + k * task.ControlSd;
        const double x = X(score);
        list.Items.push_back(Line({x, base}, {x, base + 4}, AxisColour, 1, "axis"));
        TPictureItem tick = Text(x, base + 15, Format("%.4g", score), 9, taMiddle, "tick");
        list.Items.push_back(tick);
    }

    // The patient's mark, with the score and the percentage written on it.
    const double px = X(shown);
    list.Items.push_back(Line({px, peakTop - 12}, {px, base}, PatientColour, 2, "patient-mark"));
    // The exact comparison works because clamp returns a score inside the scale unchanged.
    const bool offScale = shown != task.Patient;
    // The label runs towards the middle from either half, which keeps it away from the nearer
    // edge.
    const TTextAnchor anchor = px > (left + right) / 2 ? taEnd : taStart;
    const double labelX = anchor == taEnd ? px - 4 : px + 4;
    list.Items.push_back(
        Text(labelX, peakTop - 2,
             "Patient " + Format("%.6g", task.Patient) + (offScale ? " (beyond the scale)" : ""),
             10, anchor, "patient-label", true, PatientColour));
    list.Items.push_back(
        Text(left, base + 29,
             Percent(task.Percent) + " of controls " + (task.Above ? "above" : "below") +
                 " the patient (" + LevelText(task.Level) + " interval " +
                 Percent(task.PercentLower) + " to " + Percent(task.PercentUpper) + ")",
             9.5, taStart, "percent-label"));
}

// The room the pair's note takes under its title.
double PairNoteHeight(const TCasePictureData& data) {
    // AddPairPanel shifts its plot by this amount and CasePicture adds it to the total height, so
    // both must use the same value.
    return data.PairNote.empty() ? 0 : 16;
}

void AddPairPanel(TDisplayList& list, const TCasePictureData& data, double top) {
    // At a width of 360 the plot is 302 units square. It ends 330 below top and the x label sits
    // at 357, just inside PairHeight; a wider picture needs a larger PairHeight.
    const double size = list.Width - 2 * Margin - 30;
    const double left = Margin + 30;
    const double plotTop = top + 28 + PairNoteHeight(data);
    // The point of the chi-square distribution on 2 degrees of freedom at
    // the level, -2 ln(1 - level) in closed form: the squared radius of the
    // ellipse that holds that share of the controls in standardized scores.
    const double radius = std::sqrt(-2 * std::log1p(-data.EllipseLevel));
    // The ellipse extends no further than radius along either axis. At 0.95 it asks for 2.95,
    // rounded up to 3; a patient score of -3.2 asks for 3.7 and widens the range to 4. Scores that
    // would need more than 10 are drawn on the border.
    const double reach =
        std::min(10.0, std::max({radius + 0.5, std::abs(data.ZX) + 0.5, std::abs(data.ZY) + 0.5}));
    const double range = std::ceil(reach);
    const auto X = [&](double z) { return left + (z + range) / (2 * range) * size; };
    // Picture y grows downward, so the highest score maps to plotTop.
    const auto Y = [&](double z) { return plotTop + (range - z) / (2 * range) * size; };

    list.Items.push_back(Text(Margin, top + 14,
                              "Both tasks: controls' " + LevelText(data.EllipseLevel) +
                                  " ellipse (standardized scores)",
                              11, taStart, "title", true));
    if (!data.PairNote.empty()) {
        list.Items.push_back(Text(Margin, top + 28, data.PairNote, 9.5, taStart, "pair-note"));
    }
    TPictureItem frame;
    frame.Kind = pkPolygon;
    frame.Stroke = AxisColour;
    frame.Role = "axis";
    frame.Points = {
        {X(-range), Y(range)}, {X(range), Y(range)}, {X(range), Y(-range)}, {X(-range), Y(-range)}};
    list.Items.push_back(frame);
    list.Items.push_back(Line({X(-range), Y(0)}, {X(range), Y(0)}, "#bbbbbb", 1, "axis"));
    list.Items.push_back(Line({X(0), Y(-range)}, {X(0), Y(range)}, "#bbbbbb", 1, "axis"));

    // The ellipse z' R^-1 z = chi2: the circle of that radius through the
    // Cholesky factor of the correlation matrix, [1 0; r sqrt(1 - r^2)].
    TPictureItem ellipse;
    ellipse.Kind = pkPolygon;
    ellipse.Fill = EllipseFill;
    ellipse.Stroke = ControlColour;
    ellipse.StrokeWidth = 2;
    ellipse.Role = "ellipse";
    const double r = data.Correlation;
    // For a correlation of 0.6, s is 0.8. A correlation of 0 leaves a circle, and one near 1 or -1
    // flattens it towards a diagonal line.
    const double s = std::sqrt(std::max(0.0, 1 - r * r));
    // The loop stops before k = 180, which would repeat the first point; the polygon closes
    // itself.
    for (int k = 0; k < 180; ++k) {
        const double angle = 2 * std::numbers::pi * k / 180;
        const double u = radius * std::cos(angle);
        const double v = radius * std::sin(angle);
        ellipse.Points.push_back({X(u), Y(r * u + s * v)});
    }
    list.Items.push_back(ellipse);

    const int every = range > 6 ? 2 : 1;
    // The range was rounded up to a whole number, so the casts lose nothing. Format's parameter
    // turns k into the double that the format needs.
    for (int k = -static_cast<int>(range); k <= static_cast<int>(range); ++k) {
        if (k % every != 0) {
            continue;
        }
        list.Items.push_back(Text(X(k), Y(-range) + 13, Format("%.0f", k), 9, taMiddle, "tick"));
        list.Items.push_back(Text(X(-range) - 4, Y(k) + 3, Format("%.0f", k), 9, taEnd, "tick-y"));
    }
    list.Items.push_back(Text(X(0), Y(-range) + 27, "Task X (z)", 9.5, taMiddle, "label"));
    TPictureItem yLabel = Text(Margin, plotTop - 6, "Task Y (z)", 9.5, taStart, "label");
    list.Items.push_back(yLabel);

    TPictureItem point;
    point.Kind = pkCircle;
    // Only the position is clamped to the frame; the label keeps the patient's true scores.
    point.Points = {{X(std::clamp(data.ZX, -range, range)), Y(std::clamp(data.ZY, -range, range))}};
    point.Radius = 4.5;
    point.Fill = PatientColour;
    point.Stroke = "#ffffff";
    point.Role = "patient-point";
    list.Items.push_back(point);
    const TTextAnchor anchor = point.Points[0].X > X(0) ? taEnd : taStart;
    list.Items.push_back(
        Text(point.Points[0].X + (anchor == taEnd ? -8 : 8), point.Points[0].Y - 8,
             "Patient (" + Format("%.2f", data.ZX) + ", " + Format("%.2f", data.ZY) + ")", 10,
             anchor, "patient-label", true, PatientColour));
}

} // namespace

double PredictiveDensity(const TTaskPicture& task, double score) {
    // Student's t density on nu degrees of freedom, scaled to the predictive
    // standard deviation: Gamma((nu+1)/2) / (sqrt(nu pi) Gamma(nu/2)) times
    // (1 + t^2/nu)^(-(nu+1)/2), its constant through log-gamma.
    const double nu = task.ControlN - 1.0;
    const double scale = Predictive(task);
    const double t = (score - task.ControlMean) / scale;
    // Working with logarithms matters for large samples, since the gamma function itself overflows
    // a double beyond an argument of about 171.
    const double logConstant =
        std::lgamma((nu + 1) / 2) - std::lgamma(nu / 2) - 0.5 * std::log(nu * std::numbers::pi);
    // Dividing by scale makes the area 1 in units of the score rather than of t.
    return std::exp(logConstant - (nu + 1) / 2 * std::log1p(t * t / nu)) / scale;
}

TDisplayList CasePicture(const TCasePictureData& data) {
    TDisplayList list;
    list.Width = PictureWidth;
    // A case without tasks gets the notice too, and one unusable task withholds the whole picture.
    bool finite = !data.Tasks.empty();
    for (const TTaskPicture& task : data.Tasks) {
        finite = finite && Finite(task);
    }
    if (data.HasPair) {
        // A correlation of exactly 1 or -1 is refused, as is a level of 1, for which the ellipse
        // would have no finite radius. A level that is not a number fails both comparisons.
        finite = finite && std::isfinite(data.ZX) && std::isfinite(data.ZY) &&
                 std::isfinite(data.Correlation) && std::abs(data.Correlation) < 1 &&
                 data.EllipseLevel > 0 && data.EllipseLevel < 1;
    }
    if (!finite) {
        list.Height = 60;
        list.Items.push_back(Text(Margin, 34, "No picture: the case has values out of range.", 11,
                                  taStart, "title"));
        return list;
    }
    // Two tasks and a pair without a note come to 2 * 180 + 364 = 724 units; a note makes it 740.
    double top = 0;
    for (const TTaskPicture& task : data.Tasks) {
        AddTaskPanel(list, task, top);
        top += PanelHeight;
    }
    if (data.HasPair) {
        AddPairPanel(list, data, top);
        top += PairHeight + PairNoteHeight(data);
    }
    list.Height = top;
    return list;
}
