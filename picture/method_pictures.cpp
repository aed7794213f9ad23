// The pictures of the regression, battery and profile analyses.
#include "picture/method_pictures.h"
#include "picture/plot_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double Left = PlotLeft, Top = PlotTop;
const char* const Ink = PlotInk;
const char* const Band = "#cfe2f3";
const char* const Patient = "#c0392b";

// Maps data to picture units over [x0, x1] x [y0, y1].
struct TFrame {
    // Both spans must be non-zero, since At divides by them. Y is flipped because picture units
    // grow downward: with Y0 = 0 and Y1 = 50, y = 50 lands on Top and y = 0 on Top + PlotHeight.
    // Nothing is clipped to the plot.
    double X0, X1, Y0, Y1;
    TPicturePoint At(double x, double y) const {
        return {Left + (x - X0) / (X1 - X0) * PlotWidth, Top + (Y1 - y) / (Y1 - Y0) * PlotHeight};
    }
};

void Label(TDisplayList& list, TPicturePoint at, const std::string& text, TTextAnchor anchor,
           const std::string& role = "label") {
    list.Items.push_back(PlotText(at, text, anchor, role));
}

// Writes just the end values of each axis, so f must be the frame the points were mapped with, or
// numbers and marks disagree.
void AxisLabels(TDisplayList& list, const TFrame& f, const std::string& x, const std::string& y) {
    Label(list, {Left, Top + PlotHeight + 16}, PlotNumber(f.X0), taMiddle);
    Label(list, {Left + PlotWidth, Top + PlotHeight + 16}, PlotNumber(f.X1), taMiddle);
    Label(list, {Left - 6, Top + PlotHeight}, PlotNumber(f.Y0), taEnd);
    Label(list, {Left - 6, Top + 10}, PlotNumber(f.Y1), taEnd);
    Label(list, {Left + PlotWidth / 2, Top + PlotHeight + 34}, x, taMiddle);
    Label(list, {Left - 6, Top - 8}, y, taStart);
}

void Dot(TDisplayList& list, TPicturePoint at, const char* colour, const std::string& role,
         double radius = 4.5) {
    TPictureItem dot;
    dot.Kind = pkCircle;
    dot.Points = {at};
    dot.Radius = radius;
    dot.Fill = colour;
    dot.Stroke = colour;
    dot.Role = role;
    list.Items.push_back(dot);
}

} // namespace

// With OverPredictor the prediction is a sampled line over the predictor, with its own half-width
// at each sample; Line and HalfWidth must be at least as long as X. Otherwise obtained is plotted
// against predicted score, with one half-width throughout.
TDisplayList RegressionPicture(const TRegressionPicture& data) {
    TDisplayList list = PlotCanvas("Obtained score against the controls' prediction");
    TPictureItem band;
    band.Kind = pkPolygon;
    band.Fill = Band;
    band.Role = "band";
    TPictureItem line;
    line.Stroke = Ink;
    line.StrokeWidth = 1.5;
    line.Role = "prediction";
    const double score = data.Score;
    if (data.OverPredictor) {
        // Starting from the score keeps the patient's point within the vertical range even when it
        // lies off the band: a band from 80 to 120 and a score of 60 give 60 to 120.
        double y_low = score, y_high = score;
        std::vector<TPicturePoint> upper, lower;
        for (std::size_t i = 0; i < data.X.size(); ++i) {
            y_low = std::min(y_low, data.Line[i] - data.HalfWidth[i]);
            y_high = std::max(y_high, data.Line[i] + data.HalfWidth[i]);
        }
        const TFrame f{data.XLow, data.XHigh, y_low, y_high};
        for (std::size_t i = 0; i < data.X.size(); ++i) {
            upper.push_back(f.At(data.X[i], data.Line[i] + data.HalfWidth[i]));
            lower.push_back(f.At(data.X[i], data.Line[i] - data.HalfWidth[i]));
            line.Points.push_back(f.At(data.X[i], data.Line[i]));
        }
        band.Points = upper;
        // The lower edge is appended backwards so that the outline runs out along the top and
        // returns along the bottom; in forward order the polygon would cross itself.
        band.Points.insert(band.Points.end(), lower.rbegin(), lower.rend());
        list.Items.push_back(band);
        list.Items.push_back(line);
        Dot(list, f.At(data.PredictorValue, score), Patient, "patient-point");
        AxisLabels(list, f, "predictor: " + data.PredictorName, "criterion");
    } else {
        const double predicted = data.Predicted;
        const double half = data.BandHalfWidth;
        // The range leaves two half-widths around the prediction and one beyond the score:
        // predicted 100, half 10 and score 130 give 80 to 140. Both axes share it, so the line
        // where obtained equals predicted is the plot's diagonal.
        const double low = std::min({predicted - 2 * half, score - half});
        const double high = std::max({predicted + 2 * half, score + half});
        const TFrame f{low, high, low, high};
        band.Points = {f.At(low, low - half), f.At(high, high - half), f.At(high, high + half),
                       f.At(low, low + half)};
        list.Items.push_back(band);
        line.Points = {f.At(low, low), f.At(high, high)};
        list.Items.push_back(line);
        Dot(list, f.At(predicted, score), Patient, "patient-point");
        AxisLabels(list, f, "predicted score", "obtained score");
    }
    return list;
}

// AtLeast and Independent hold fractions, multiplied by 100 for drawing. The length of AtLeast
// drives the loops, so Independent and Labels need at least as many entries.
TDisplayList BatteryPicture(const TBatteryPicture& data) {
    const double patient = data.PatientCount;
    const std::size_t tests = data.AtLeast.size();
    double top = 0;
    for (std::size_t j = 0; j < tests; ++j) {
        top = std::max({top, data.AtLeast[j], data.Independent[j]});
    }
    // If all rates are zero the frame would have no height and At would divide by zero; the axis
    // then runs to 100%, as it does for an infinite rate.
    if (!(top > 0) || !std::isfinite(top)) {
        top = 1;
    }
    const TFrame f{0, static_cast<double>(tests), 0, 100 * top};
    TDisplayList list = PlotCanvas("Healthy people with j or more scores below the cut-off");
    for (std::size_t j = 0; j < tests; ++j) {
        const double rate = 100 * data.AtLeast[j];
        const double x = static_cast<double>(j);
        TPictureItem bar;
        bar.Kind = pkPolygon;
        bar.Points = {f.At(x + 0.15, 0), f.At(x + 0.85, 0), f.At(x + 0.85, rate),
                      f.At(x + 0.15, rate)};
        // Bar j stands for j + 1 or more low scores, so a patient count of 3 highlights the bar at
        // index 2, and a count of 0 highlights none.
        const bool patients = patient == static_cast<double>(j + 1);
        bar.Fill = patients ? Patient : "#7fa7d0";
        bar.Stroke = Ink;
        bar.Role = patients ? "patient-bar" : "bar";
        list.Items.push_back(bar);
        Dot(list, f.At(x + 0.5, 100 * data.Independent[j]), Ink, "independent", 3.5);
        Label(list, {f.At(x + 0.5, 0).X, Top + PlotHeight + 16}, data.Labels[j], taMiddle);
    }
    Label(list, {Left - 6, Top + PlotHeight}, "0", taEnd);
    Label(list, {Left - 6, Top + 10}, PlotNumber(100 * top) + "%", taEnd);
    Label(list, {Left + PlotWidth / 2, Top + PlotHeight + 34},
          "j (dots: if the tests were independent)", taMiddle);
    return list;
}

TDisplayList ProfilePicture(const TProfilePicture& data) {
    const double level = data.Level;
    const double edge = data.BandEdge;
    // The range is symmetric, which puts zero at mid-height, and reaches half a unit past the band
    // edge or the largest |z|, whichever is further: edge 2 and a z of -3.2 give -3.7 to 3.7.
    double reach = edge + 0.5;
    for (const double z : data.Z) {
        reach = std::max(reach, std::fabs(z) + 0.5);
    }
    const double count = static_cast<double>(data.Z.size());
    const TFrame f{0, count, -reach, reach};
    TDisplayList list = PlotCanvas("The patient's z score on each task");
    TPictureItem band;
    band.Kind = pkPolygon;
    band.Fill = Band;
    band.Points = {f.At(0, -edge), f.At(count, -edge), f.At(count, edge), f.At(0, edge)};
    band.Role = "band";
    list.Items.push_back(band);
    TPictureItem zero;
    zero.Stroke = Ink;
    zero.Points = {f.At(0, 0), f.At(count, 0)};
    zero.Role = "mean";
    list.Items.push_back(zero);
    TPictureItem profile;
    profile.Stroke = Patient;
    profile.StrokeWidth = 1.5;
    profile.Role = "profile";
    for (std::size_t i = 0; i < data.Z.size(); ++i) {
        // Each task takes one unit of x, and the half centres its point and label in that unit.
        const TPicturePoint at = f.At(static_cast<double>(i) + 0.5, data.Z[i]);
        profile.Points.push_back(at);
        Label(list, {at.X, Top + PlotHeight + 16}, data.Tasks[i], taMiddle);
    }
    list.Items.push_back(profile);
    // The dots follow the line in the list so that they are painted over it. The list took a copy
    // of profile, so its points are still here to walk through.
    for (const TPicturePoint& at : profile.Points) {
        Dot(list, at, Patient, "patient-point");
    }
    Label(list, {Left - 6, f.At(0, edge).Y + 4}, PlotNumber(edge), taEnd);
    Label(list, {Left - 6, f.At(0, -edge).Y + 4}, PlotNumber(-edge), taEnd);
    Label(list, {Left + PlotWidth / 2, Top + PlotHeight + 34},
          "band: " + PlotNumber(100 * level) + "% of the controls", taMiddle);
    return list;
}
