// A picture as a list of simple drawing items in picture units (x to the
// right, y downward, the origin in the top left corner), which any painter
// can draw: a desktop painter, an SVG document, a canvas.
#pragma once

#include <string>
#include <vector>

struct TPicturePoint {
    double X = 0;
    double Y = 0;
};

enum TPictureItemKind {
    pkPolyline, // an open line through Points
    pkPolygon,  // a closed area through Points, filled with Fill, outlined with Stroke
    pkCircle,   // a dot of Radius at Points[0]
    pkText      // Text with its base line at Points[0]
};

enum TTextAnchor { taStart, taMiddle, taEnd };

// One drawing item. Colours are "#rrggbb"; an empty colour draws nothing.
struct TPictureItem {
    TPictureItemKind Kind = pkPolyline;
    std::vector<TPicturePoint> Points;
    std::string Stroke;
    std::string Fill;
    double StrokeWidth = 1;
    double Radius = 0;
    std::string Text;
    double FontSize = 10; // picture units; texts are set in a sans-serif face
    bool Bold = false;
    TTextAnchor Anchor = taStart;
    // What the item shows, for painters that name their parts and for tests:
    // "patient-mark", "patient-point", "shaded-area", "density", "ellipse",
    // "axis", "label" ...
    std::string Role;
};

struct TDisplayList {
    double Width = 0;
    double Height = 0;
    std::vector<TPictureItem> Items;

    // The first item with the given role, or null.
    const TPictureItem* Find(const std::string& role) const;
};
