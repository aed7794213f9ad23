// The table of an entry's outcome (the column names, then its rows) as CSV
// text: fields quoted where they must be, lines ended with LF on every
// platform, as the program's CSV is data (report_line_ends.h).
#pragma once

#include <string>
#include <vector>

std::string TableCsvText(const std::vector<std::vector<std::string>>& table);
