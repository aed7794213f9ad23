// The picture of a simulation study: rejection rate against n.
#include "picture/study_picture.h"
#include "picture/plot_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

// The legend's names start 36 to the right of the plot, which leaves 204 of this width for their
// text.
constexpr double Left = PlotLeft, Top = PlotTop, LegendWidth = 240;
const char* const Palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                               "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};

// What the conditions of one line share: all but n (and the runs).
std::string LineLabel(const TStudyLinePoint& c, bool alternatives_differ, bool alphas_differ) {
    // The text is both the legend's wording and the key by which StudyPicture groups conditions
    // into lines, so whatever must keep two lines apart has to appear in it.
    std::string label = c.Test;
    if (c.HasEffect) {
        label += ", effect " + PlotNumber(c.Effect);
    } else {
        label += ", effects " + PlotNumber(c.EffectX) + "/" + PlotNumber(c.EffectY) + ", r " +
                 PlotNumber(c.Correlation);
    }
    if (alternatives_differ) {
        label += ", " + c.Alternative;
    }
    if (alphas_differ) {
        label += ", alpha " + PlotNumber(c.Alpha);
    }
    if (c.HasPrior) {
        label += ", " + c.Prior;
    }
    return label;
}

} // namespace

TDisplayList StudyPicture(const TStudyPicture& data) {
    const std::vector<TStudyLinePoint>& conditions = data.Conditions;
    // Starting from the infinities lets the first condition set both ends; without a condition
    // they would stay infinite and no scale could be formed.
    double n_low = INFINITY, n_high = -INFINITY;
    // Each test's first alternative: a line names its alternative only
    // where the conditions of its test differ in it (the deficit and the
    // difference tests have different defaults).
    std::map<std::string, std::string> first_alternative;
    std::map<std::string, bool> alternatives_differ;
    double first_alpha = NAN;
    bool alphas_differ = false;
    for (const TStudyLinePoint& c : conditions) {
        const double n = c.N;
        n_low = std::min(n_low, n);
        n_high = std::max(n_high, n);
        const std::string& test = c.Test;
        const std::string& alternative = c.Alternative;
        const double alpha = c.Alpha;
        // The address marks the first condition, so the loop has to run by reference. first_alpha
        // must be set before the comparison below, since NAN differs from every alpha.
        if (&c == &conditions.front()) {
            first_alpha = alpha;
        }
        // emplace leaves an existing entry alone, so the alternative met first for a test stays
        // the one that later conditions are compared with.
        first_alternative.emplace(test, alternative);
        alternatives_differ[test] =
            alternatives_differ[test] || alternative != first_alternative[test];
        alphas_differ = alphas_differ || alpha != first_alpha;
    }
    // The lines in the order of their first condition, each's points by n.
    std::vector<std::string> labels;
    std::map<std::string, std::vector<std::pair<double, double>>> lines;
    for (const TStudyLinePoint& c : conditions) {
        const std::string label = LineLabel(c, alternatives_differ[c.Test], alphas_differ);
        // The map orders its keys by text; labels keeps the order of first appearance, which
        // decides colours and legend rows.
        if (lines.find(label) == lines.end()) {
            labels.push_back(label);
        }
        lines[label].emplace_back(c.N, c.RejectionRate);
    }
    // With a single n the range is widened by 1 on both sides, or the scale would divide by zero:
    // n = 20 gives 19 to 21 and puts its points at mid-width, x = 270.
    const double x0 = n_low == n_high ? n_low - 1 : n_low;
    const double x1 = n_low == n_high ? n_high + 1 : n_high;
    // Picture y grows downwards, so the rate is turned over: rate 1 lies at y 40, rate 0 at 300
    // and rate 0.05 at 287.
    const auto at = [&](double n, double rate) {
        return TPicturePoint{Left + (n - x0) / (x1 - x0) * PlotWidth,
                             Top + (1 - rate) * PlotHeight};
    };

    TDisplayList list = PlotCanvas("Rejection rate against the number of controls", LegendWidth);
    for (const double rate : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        list.Items.push_back(PlotText({Left - 6, at(x0, rate).Y + 4}, PlotNumber(rate), taEnd));
    }
    // Each n of the grid under the axis, or its ends where there are many.
    std::vector<double> ns;
    for (const TStudyLinePoint& c : conditions) {
        ns.push_back(c.N);
    }
    // unique removes only neighbouring duplicates, so the sort has to come first; lines that share
    // an n then give it one tick.
    std::sort(ns.begin(), ns.end());
    ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
    if (ns.size() > 10) {
        ns = {ns.front(), ns.back()};
    }
    for (const double n : ns) {
        list.Items.push_back(
            PlotText({at(n, 0).X, Top + PlotHeight + 16}, PlotNumber(n), taMiddle));
    }
    TPictureItem rate_label = PlotText({16, Top + PlotHeight / 2}, "rate", taMiddle);
    list.Items.push_back(rate_label);
    list.Items.push_back(
        PlotText({Left + PlotWidth / 2, Top + PlotHeight + 34}, "n (controls)", taMiddle));
    // The level is drawn only when it holds for every condition; where alphas differ, the line
    // labels name them instead.
    if (!alphas_differ && std::isfinite(first_alpha)) {
        TPictureItem alpha;
        alpha.Stroke = "#999999";
        alpha.Points = {at(x0, first_alpha), at(x1, first_alpha)};
        alpha.Role = "alpha";
        list.Items.push_back(alpha);
        list.Items.push_back(PlotText({Left + PlotWidth - 4, at(x0, first_alpha).Y - 4},
                                      "alpha " + PlotNumber(first_alpha), taEnd));
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The palette holds ten colours, so the eleventh line takes the first one again.
        const char* colour = Palette[i % (sizeof Palette / sizeof Palette[0])];
        std::vector<std::pair<double, double>> points = lines[labels[i]];
        // Only n is compared, and the stable sort keeps points with the same n in the order of
        // their conditions.
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        TPictureItem line;
        line.Stroke = colour;
        line.StrokeWidth = 1.5;
        line.Role = "rate-line";
        // Dots go into the list at once while the line is still gathering its points, so the line
        // follows its dots in the list.
        for (const auto& [n, rate] : points) {
            line.Points.push_back(at(n, rate));
            TPictureItem dot;
            dot.Kind = pkCircle;
            dot.Points = {at(n, rate)};
            dot.Radius = 3.5;
            dot.Fill = colour;
            dot.Stroke = colour;
            dot.Role = "rate";
            list.Items.push_back(dot);
        }
        // A condition with no partner at another n is shown by its dot alone.
        if (line.Points.size() > 1) {
            list.Items.push_back(line);
        }
        const double y = Top + 10 + 18 * static_cast<double>(i);
        // Legend rows stand at y = 50 + 18i and the last allowed y is 330: row 15 at 320 is kept,
        // row 16 at 338 is not. The dots and line are already in the list by then, so a line
        // without a name is still drawn.
        if (y > Top + PlotHeight + 30) {
            continue; // more lines than the legend holds: the rest unnamed
        }
        TPictureItem key;
        key.Stroke = colour;
        key.StrokeWidth = 2;
        key.Points = {{Left + PlotWidth + 14, y - 4}, {Left + PlotWidth + 32, y - 4}};
        key.Role = "legend";
        list.Items.push_back(key);
        TPictureItem name =
            PlotText({Left + PlotWidth + 36, y}, labels[i], taStart, "legend-label");
        name.FontSize = 9;
        list.Items.push_back(name);
    }
    return list;
}
