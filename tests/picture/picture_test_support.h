// Reading a display list back as a viewer would: the items of a role, the
// area of a polygon, the score at an x of a task panel's scale, and the
// share of the area under a panel's curve that is shaded.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "picture/analysis_picture.h"
#include "picture/display_list.h"

// The picture that the entry named analysis draws of its results values (and
// the request they came from): as the front ends draw it; none for a name
// the catalogue does not know.
inline std::optional<TDisplayList> EntryDrawn(const std::string& analysis,
                                              const std::vector<TResultValue>& values,
                                              const TAnalysisRequest& request = {}) {
    const TAnalysisEntry* entry = FindAnalysis(analysis);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return DrawPicture(EntryPicture(*entry, request, values));
}

// The items of one role, in order.
inline std::vector<const TPictureItem*> All(const TDisplayList& list, const std::string& role) {
    std::vector<const TPictureItem*> items;
    for (const TPictureItem& item : list.Items) {
        if (item.Role == role) {
            items.push_back(&item);
        }
    }
    return items;
}

// Area of a closed polygon (shoelace formula).
inline double Area(const std::vector<TPicturePoint>& points) {
    double twice = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const TPicturePoint& a = points[k];
        const TPicturePoint& b = points[(k + 1) % points.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return std::abs(twice) / 2;
}

// The score at picture x, read off the panel's first and last tick texts.
inline double ScoreAt(const std::vector<const TPictureItem*>& ticks, double x) {
    const TPictureItem& a = *ticks.front();
    const TPictureItem& b = *ticks.back();
    const double sa = std::stod(a.Text);
    const double sb = std::stod(b.Text);
    return sa + (x - a.Points[0].X) / (b.Points[0].X - a.Points[0].X) * (sb - sa);
}

// The tick texts of the panel whose base line is at y base: they hang just
// below it, where the patient's mark ends.
inline std::vector<const TPictureItem*> PanelTicks(const TDisplayList& list, double base) {
    std::vector<const TPictureItem*> ticks;
    for (const TPictureItem* tick : All(list, "tick")) {
        if (tick->Points[0].Y > base && tick->Points[0].Y < base + 20) {
            ticks.push_back(tick);
        }
    }
    return ticks;
}

// The shaded area as a percentage of the whole area under the drawn curve,
// closed down to the base line.
inline double ShadedShare(const TPictureItem& shade, const TPictureItem& curve, double base) {
    std::vector<TPicturePoint> whole = curve.Points;
    whole.push_back({curve.Points.back().X, base});
    whole.push_back({curve.Points.front().X, base});
    return 100 * Area(shade.Points) / Area(whole);
}
