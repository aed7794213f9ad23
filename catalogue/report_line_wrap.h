// Report lines broken at a word so that they fit the report view.
//
// A report line longer than ReportWidth characters is broken at the last
// space that keeps the line within the width, into a first line and
// continuation lines. Every continuation is indented by the line's own
// leading spaces plus ContinuationIndent, so that it reads as part of the
// line above it and not as a line of its own. A word is never broken: a word
// longer than the width stands whole on a line of its own. Lines within the
// width, and lines already broken by this rule, come back unchanged.
//
// Widths are counted in characters (UTF-8 code points), not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The width of a report line: the desktop's report view shows 108 columns at
// its default window size, and a wide terminal shows at least that; 100
// leaves room for the view's margin and a continuation's indent to read.
inline constexpr std::size_t ReportWidth = 100;

// The extra indent of a continuation beyond the line's own leading spaces.
inline constexpr std::size_t ContinuationIndent = 4;

// line as one or more lines of at most width characters (but for a single
// word longer than the width), broken at spaces.
std::vector<std::string> WrapReportLine(const std::string& line, std::size_t width = ReportWidth);

// Every line of lines wrapped by WrapReportLine, in order.
std::vector<std::string> WrapReportLines(const std::vector<std::string>& lines,
                                         std::size_t width = ReportWidth);
