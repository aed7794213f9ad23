// The frame that the analyses' plots share (the regression, battery,
// profile and study pictures): the plot's place in picture units, its title
// and axes, and its texts.
#pragma once

#include <string>

#include "picture/display_list.h"

inline constexpr double PlotLeft = 60, PlotTop = 40, PlotWidth = 420, PlotHeight = 260;
inline constexpr const char* PlotInk = "#333333";

// A list holding the title, centred over the plot and a right margin of 40,
// and the left and bottom axes; right_margin wide beside the plot (a legend's
// room) and 50 below it.
TDisplayList PlotCanvas(const std::string& title, double right_margin = 40);

// A text with its base line at `at`.
TPictureItem PlotText(TPicturePoint at, const std::string& text, TTextAnchor anchor,
                      const std::string& role = "label");

// A number as the plots' ticks and labels show it: 4 significant digits.
std::string PlotNumber(double value);
