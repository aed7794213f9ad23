// The pictures of the regression, battery and profile analyses.
#include "picture/method_pictures.h"
#include "picture/plot_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "distrib/normal_distribution.h"
#include "distrib/t_distribution.h"

namespace {

constexpr double Left = PlotLeft, Top = PlotTop;
const char* const Ink = PlotInk;
const char* const Band = "#cfe2f3";
const char* const Patient = "#c0392b";

double Number(const std::vector<TResultValue>& values, const std::string& key, double fallback) {
    const TResultValue* v = FindResult(values, key);
    if (v == nullptr) {
        return fallback;
    }
    if (v->Kind == TResultKind::Integer) {
        return static_cast<double>(v->Integer);
    }
    return v->Kind == TResultKind::Number || v->Kind == TResultKind::Interval ? v->Number
                                                                              : fallback;
}

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Maps data to picture units over [x0, x1] x [y0, y1].
struct TFrame {
    double X0, X1, Y0, Y1;
    TPicturePoint At(double x, double y) const {
        return {Left + (x - X0) / (X1 - X0) * PlotWidth, Top + (Y1 - y) / (Y1 - Y0) * PlotHeight};
    }
};

void Label(TDisplayList& list, TPicturePoint at, const std::string& text, TTextAnchor anchor,
           const std::string& role = "label") {
    list.Items.push_back(PlotText(at, text, anchor, role));
}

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

std::optional<TDisplayList> RegressionPicture(const std::vector<TResultValue>& values) {
    const double predicted = Number(values, "Predicted", NAN);
    const double score = Number(values, "PatientScore", NAN);
    const double syx = Number(values, "Syx", NAN);
    const double s_new = Number(values, "SNew", NAN);
    const double df = Number(values, "Df", NAN);
    const double level = Number(values, "Level", NAN);
    const double k = Number(values, "Predictors", NAN);
    const double intercept = Number(values, "Intercept", NAN);
    if (!Finite({predicted, score, syx, s_new, df, level, k, intercept}) || !(syx > 0) ||
        !(df >= 1) || !(level > 0.5 && level < 1)) {
        return std::nullopt;
    }
    const double t = static_cast<double>(tT_distribution(df).Quantile((1 + level) / 2));
    TDisplayList list = PlotCanvas("Obtained score against the controls' prediction");
    TPictureItem band;
    band.Kind = pkPolygon;
    band.Fill = Band;
    band.Role = "band";
    TPictureItem line;
    line.Stroke = Ink;
    line.StrokeWidth = 1.5;
    line.Role = "prediction";
    const TResultValue* slopes = FindResult(values, "Slopes");
    const TResultValue* predictors = FindResult(values, "PredictorValues");
    const TResultValue* inputs = FindResult(values, "Inputs");
    if (k == 1 && slopes != nullptr && predictors != nullptr && inputs != nullptr &&
        !predictors->Members.empty() && !slopes->Members.empty()) {
        const std::vector<TResultValue>& p = predictors->Members.front().Members;
        const double mean = Number(p, "Mean", NAN);
        const double sd = Number(p, "Sd", NAN);
        const double x0 = Number(p, "Value", NAN);
        const double b = slopes->Members.front().Number;
        const double n = Number(inputs->Members, "ControlN", NAN);
        if (!Finite({mean, sd, x0, b, n}) || !(sd > 0) || !(n > 2)) {
            return std::nullopt;
        }
        const double x_low = std::min(mean - 3 * sd, x0 - 0.5 * sd);
        const double x_high = std::max(mean + 3 * sd, x0 + 0.5 * sd);
        const auto half = [&](double x) {
            const double z = (x - mean) / sd;
            return t * syx * std::sqrt(1 + 1 / n + z * z / (n - 1));
        };
        double y_low = score, y_high = score;
        std::vector<TPicturePoint> upper, lower;
        for (int i = 0; i <= 60; ++i) {
            const double x = x_low + (x_high - x_low) * i / 60;
            const double y = intercept + b * x;
            y_low = std::min(y_low, y - half(x));
            y_high = std::max(y_high, y + half(x));
        }
        const TFrame f{x_low, x_high, y_low, y_high};
        for (int i = 0; i <= 60; ++i) {
            const double x = x_low + (x_high - x_low) * i / 60;
            const double y = intercept + b * x;
            upper.push_back(f.At(x, y + half(x)));
            lower.push_back(f.At(x, y - half(x)));
            line.Points.push_back(f.At(x, y));
        }
        band.Points = upper;
        band.Points.insert(band.Points.end(), lower.rbegin(), lower.rend());
        list.Items.push_back(band);
        list.Items.push_back(line);
        Dot(list, f.At(x0, score), Patient, "patient-point");
        AxisLabels(list, f, "predictor: " + predictors->Members.front().Key, "criterion");
    } else {
        const double half = t * s_new;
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

std::optional<TDisplayList> BatteryPicture(const std::vector<TResultValue>& values) {
    const TResultValue* below = FindResult(values, "BelowCut");
    if (below == nullptr) {
        return std::nullopt;
    }
    const TResultValue* at_least = FindResult(below->Members, "AtLeast");
    const TResultValue* independent = FindResult(below->Members, "Independent");
    if (at_least == nullptr || independent == nullptr || at_least->Members.empty() ||
        independent->Members.size() != at_least->Members.size()) {
        return std::nullopt;
    }
    const double patient = Number(below->Members, "PatientCount", -1);
    const std::size_t tests = at_least->Members.size();
    double top = 0;
    for (std::size_t j = 0; j < tests; ++j) {
        top = std::max({top, at_least->Members[j].Number, independent->Members[j].Number});
    }
    if (!(top > 0) || !std::isfinite(top)) {
        top = 1;
    }
    const TFrame f{0, static_cast<double>(tests), 0, 100 * top};
    TDisplayList list = PlotCanvas("Healthy people with j or more scores below the cut-off");
    for (std::size_t j = 0; j < tests; ++j) {
        const double rate = 100 * at_least->Members[j].Number;
        const double x = static_cast<double>(j);
        TPictureItem bar;
        bar.Kind = pkPolygon;
        bar.Points = {f.At(x + 0.15, 0), f.At(x + 0.85, 0), f.At(x + 0.85, rate),
                      f.At(x + 0.15, rate)};
        const bool patients = patient == static_cast<double>(j + 1);
        bar.Fill = patients ? Patient : "#7fa7d0";
        bar.Stroke = Ink;
        bar.Role = patients ? "patient-bar" : "bar";
        list.Items.push_back(bar);
        Dot(list, f.At(x + 0.5, 100 * independent->Members[j].Number), Ink, "independent", 3.5);
        Label(list, {f.At(x + 0.5, 0).X, Top + PlotHeight + 16}, at_least->Members[j].Key,
              taMiddle);
    }
    Label(list, {Left - 6, Top + PlotHeight}, "0", taEnd);
    Label(list, {Left - 6, Top + 10}, PlotNumber(100 * top) + "%", taEnd);
    Label(list, {Left + PlotWidth / 2, Top + PlotHeight + 34},
          "j (dots: if the tests were independent)", taMiddle);
    return list;
}

std::optional<TDisplayList> ProfilePicture(const std::vector<TResultValue>& values) {
    const TResultValue* tasks = FindResult(values, "TaskTests");
    const double level = Number(values, "Level", NAN);
    if (tasks == nullptr || tasks->Members.empty() || !(level > 0.5 && level < 1)) {
        return std::nullopt;
    }
    const double edge = static_cast<double>(tNormal_distribution(0, 1).Quantile((1 + level) / 2));
    double reach = edge + 0.5;
    for (const TResultValue& task : tasks->Members) {
        const double z = Number(task.Members, "Z", NAN);
        if (!std::isfinite(z)) {
            return std::nullopt;
        }
        reach = std::max(reach, std::fabs(z) + 0.5);
    }
    const double count = static_cast<double>(tasks->Members.size());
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
    for (std::size_t i = 0; i < tasks->Members.size(); ++i) {
        const TResultValue& task = tasks->Members[i];
        const TPicturePoint at = f.At(static_cast<double>(i) + 0.5, Number(task.Members, "Z", 0));
        profile.Points.push_back(at);
        Label(list, {at.X, Top + PlotHeight + 16}, task.Key, taMiddle);
    }
    list.Items.push_back(profile);
    for (const TPicturePoint& at : profile.Points) {
        Dot(list, at, Patient, "patient-point");
    }
    Label(list, {Left - 6, f.At(0, edge).Y + 4}, PlotNumber(edge), taEnd);
    Label(list, {Left - 6, f.At(0, -edge).Y + 4}, PlotNumber(-edge), taEnd);
    Label(list, {Left + PlotWidth / 2, Top + PlotHeight + 34},
          "band: " + PlotNumber(100 * level) + "% of the controls", taMiddle);
    return list;
}
