/*
 * Builds the display list that a plot starts from, and the text items and number strings placed on
 * it. The list comes back with the title and axes already in it, so whatever a caller appends
 * stands after them in the list's order.
 */
#include "picture/plot_canvas.h"

#include <cstdio>

TDisplayList PlotCanvas(const std::string& title, double right_margin) {
    TDisplayList list;
    list.Width = PlotLeft + PlotWidth + right_margin;
    list.Height = PlotTop + PlotHeight + 50;
    TPictureItem heading =
        PlotText({(PlotLeft + PlotWidth + 40) / 2, 22}, title, taMiddle, "title");
    heading.FontSize = 13;
    heading.Bold = true;
    list.Items.push_back(heading);
    TPictureItem axes;
    axes.Points = {{PlotLeft, PlotTop},
                   {PlotLeft, PlotTop + PlotHeight},
                   {PlotLeft + PlotWidth, PlotTop + PlotHeight}};
    axes.Stroke = PlotInk;
    axes.Role = "axis";
    list.Items.push_back(axes);
    return list;
}

TPictureItem PlotText(TPicturePoint at, const std::string& text, TTextAnchor anchor,
                      const std::string& role) {
    TPictureItem item;
    item.Kind = pkText;
    item.Points = {at};
    item.Text = text;
    item.Anchor = anchor;
    item.Role = role;
    return item;
}

std::string PlotNumber(double value) {
    char buffer[32];
    // Trailing zeros are dropped and large values turn to an exponent: 0.25 stays 0.25, 999999
    // becomes 1e+06.
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}
