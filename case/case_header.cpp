/*
 * Joins a case's details into one header line with control characters blanked, and leaves breaking
 * that line to the report width as a separate step on the finished text.
 */
#include "case/case_header.h"

#include "catalogue/report_line_wrap.h"

std::string TimeOfDay(const std::string& time) {
    const std::size_t t = time.find('T');
    // Only the length after the T is checked, not the digits: with the T at index 10,
    // "2026-12-16T17:42" has just the 16 characters needed and gives "17:42".
    if (t == std::string::npos || time.size() < t + 6) {
        return time;
    }
    return time.substr(t + 1, 5);
}

std::string DateAndTimeOfDay(const std::string& time) {
    const std::size_t t = time.find('T');
    if (t == std::string::npos || time.size() < t + 6) {
        return time;
    }
    return time.substr(0, t) + " " + time.substr(t + 1, 5);
}

namespace {

// text on one line: each control character (a line break typed into a
// name) becomes a space.
std::string OneLine(std::string text) {
    for (char& c : text) {
        // Without the cast, the bytes of accented UTF-8 letters would be negative where char is
        // signed, and each would become a space.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return text;
}

} // namespace

std::string CaseHeaderLine(const std::string& identifier, const std::string& session_date,
                           const std::string& time, const std::string& description,
                           const std::string& version) {
    std::string line = identifier.empty() ? "Unnamed case" : "Case " + identifier;
    line += " | session " + session_date;
    line += " | analysed " + DateAndTimeOfDay(time);
    line += " | " + description;
    line += " | Tarvelin " + version;
    // Applied to the joined line, so a line break in the description is caught as well as one in
    // the identifier.
    return OneLine(line);
}

std::vector<std::string> CaseHeaderLines(const std::string& header) {
    return WrapReportLine(header);
}
