#include "report_line_wrap.h"

#include <utility>

namespace {

// The number of characters of text[begin, end): its bytes that do not
// continue a UTF-8 sequence.
std::size_t CharacterCount(const std::string& text, std::size_t begin, std::size_t end) {
    std::size_t count = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

std::size_t FirstNonSpace(const std::string& text, std::size_t from) {
    const std::size_t found = text.find_first_not_of(' ', from);
    return found == std::string::npos ? text.size() : found;
}

} // namespace

std::vector<std::string> WrapReportLine(const std::string& line, std::size_t width) {
    if (CharacterCount(line, 0, line.size()) <= width) {
        return {line};
    }
    const std::size_t lead = FirstNonSpace(line, 0);
    // An indent that leaves less than half the width for words would make
    // every continuation a word or two: keep it to half the width at most.
    std::size_t indent_size = lead + ContinuationIndent;
    if (indent_size > width / 2) {
        indent_size = width / 2;
    }
    const std::string indent(indent_size, ' ');

    std::vector<std::string> lines;
    std::string prefix;         // "" for the first line, the indent after it
    std::size_t pos = 0;        // where the current line's text starts in line
    std::size_t min_end = lead; // a break leaves at least one word on the line
    while (pos < line.size()) {
        const std::size_t prefix_count = CharacterCount(prefix, 0, prefix.size());
        if (prefix_count + CharacterCount(line, pos, line.size()) <= width) {
            lines.push_back(prefix + line.substr(pos));
            break;
        }
        // The last space, at the start of a run of spaces, that ends a line
        // of at most width characters; else the end of the first word.
        std::size_t end = std::string::npos;
        std::size_t count = prefix_count;
        for (std::size_t i = pos; i < line.size(); ++i) {
            if (line[i] == ' ' && i > min_end && line[i - 1] != ' ') {
                if (count > width) {
                    break;
                }
                end = i;
            }
            if ((static_cast<unsigned char>(line[i]) & 0xC0U) != 0x80U) {
                ++count;
            }
        }
        if (end == std::string::npos) {
            end = line.find(' ', FirstNonSpace(line, pos));
            if (end == std::string::npos) {
                lines.push_back(prefix + line.substr(pos));
                break;
            }
        }
        lines.push_back(prefix + line.substr(pos, end - pos));
        pos = FirstNonSpace(line, end);
        prefix = indent;
        min_end = pos;
    }
    return lines;
}

std::vector<std::string> WrapReportLines(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<std::string> wrapped;
    wrapped.reserve(lines.size());
    for (const std::string& line : lines) {
        for (std::string& part : WrapReportLine(line, width)) {
            wrapped.push_back(std::move(part));
        }
    }
    return wrapped;
}
