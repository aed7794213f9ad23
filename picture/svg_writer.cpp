/*
 * Turns a display list into SVG text in a single pass: header, white background, then the items in
 * list order, so later ones paint over earlier ones. PictureSvg picks the element by item kind and
 * leaves numbers, colours, coordinates and character data to the small helpers above it. There is
 * no state between calls, so equal lists give equal text.
 */
#include "picture/svg_writer.h"

#include <cstdio>

namespace {

// A number with at most two decimals, without trailing zeros: enough for
// picture units, and the same text on every platform.
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // Stripping stops at the decimal point, so 12.50 becomes 12.5 and 100.00 becomes "100." but
    // keeps its own zeros.
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    // A tiny negative such as -0.001 prints as -0.00 and is stripped to -0.
    return s == "-0" ? "0" : s;
}

// Works byte by byte; multi-byte UTF-8 characters pass through unchanged because their bytes never
// equal these ASCII marks.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// An empty colour is written as "none" because SVG fills shapes black when the attribute is
// absent.
std::string Paint(const TPictureItem& item) {
    std::string s = " fill=\"" + (item.Fill.empty() ? std::string("none") : item.Fill) + "\"";
    s += " stroke=\"" + (item.Stroke.empty() ? std::string("none") : item.Stroke) + "\"";
    if (!item.Stroke.empty()) {
        s += " stroke-width=\"" + Num(item.StrokeWidth) + "\"";
    }
    return s;
}

std::string PointList(const TPictureItem& item) {
    std::string s;
    for (const TPicturePoint& p : item.Points) {
        if (!s.empty()) {
            s += ' ';
        }
        s += Num(p.X) + "," + Num(p.Y);
    }
    return s;
}

} // namespace

std::string PictureSvg(const TDisplayList& list) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      Num(list.Width) + "\" height=\"" + Num(list.Height) + "\" viewBox=\"0 0 " +
                      Num(list.Width) + " " + Num(list.Height) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (const TPictureItem& item : list.Items) {
        // Circles and texts read Points[0] below, so an item without points must be left out here.
        if (item.Points.empty()) {
            continue;
        }
        const std::string role = item.Role.empty() ? "" : " class=\"" + Escaped(item.Role) + "\"";
        switch (item.Kind) {
        case pkPolyline: {
            TPictureItem open = item; // a polyline is never filled
            open.Fill.clear();
            svg += "<polyline" + role + " points=\"" + PointList(item) + "\"" + Paint(open) +
                   " stroke-linejoin=\"round\"/>\n";
            break;
        }
        case pkPolygon:
            svg += "<polygon" + role + " points=\"" + PointList(item) + "\"" + Paint(item) + "/>\n";
            break;
        case pkCircle:
            svg += "<circle" + role + " cx=\"" + Num(item.Points[0].X) + "\" cy=\"" +
                   Num(item.Points[0].Y) + "\" r=\"" + Num(item.Radius) + "\"" + Paint(item) +
                   "/>\n";
            break;
        case pkText: {
            // Indexed by item.Anchor, so the order must match the values of that enumeration.
            static const char* const anchors[] = {"start", "middle", "end"};
            svg += "<text" + role + " x=\"" + Num(item.Points[0].X) + "\" y=\"" +
                   Num(item.Points[0].Y) + "\" font-family=\"Liberation Sans, Arial, sans-serif\"" +
                   " font-size=\"" + Num(item.FontSize) + "\"" +
                   (item.Bold ? " font-weight=\"bold\"" : "") + " text-anchor=\"" +
                   anchors[item.Anchor] + "\" fill=\"" +
                   (item.Fill.empty() ? std::string("#000000") : item.Fill) + "\">" +
                   Escaped(item.Text) + "</text>\n";
            break;
        }
        }
    }
    svg += "</svg>\n";
    return svg;
}
