#include "help_width.h"

#include <sstream>

namespace {

// The column where the line's text continues: after an indented label and
// a gap of two spaces or more (an option and its description, a subcommand
// and its title) the description's; otherwise the line's own indent (a
// description on a line of its own), two further in for a list item
// ("  MEAN: ...").
std::size_t ContinuationColumn(const std::string& line) {
    const std::size_t indent = line.find_first_not_of(' ');
    const std::size_t gap = line.find("  ", indent);
    if (gap != std::string::npos) {
        const std::size_t text = line.find_first_not_of(' ', gap);
        if (text != std::string::npos && text <= 40) {
            return text;
        }
    }
    return indent == 0 || indent > 4 ? indent : indent + 2;
}

void FitLine(const std::string& line, std::size_t width, std::string& out) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (line.size() <= width || indent == std::string::npos) {
        out += line + '\n';
        return;
    }
    const bool command = line.compare(indent, 13, "tarvelin-cli ") == 0;
    const std::size_t continuation = command ? indent + 2 : ContinuationColumn(line);
    const std::size_t room = command ? width - 2 : width; // " \"
    std::string rest = line;
    std::size_t first = indent;
    while (rest.size() > (command ? width : room)) {
        std::size_t cut = rest.rfind(' ', room);
        if (cut == std::string::npos || cut <= first) {
            cut = rest.find(' ', room); // a word longer than the line: past it
            if (cut == std::string::npos) {
                break;
            }
        }
        std::size_t end = rest.find_last_not_of(' ', cut);
        out += rest.substr(0, end + 1) + (command ? " \\" : "") + '\n';
        const std::size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) {
            rest.clear();
            break;
        }
        rest = std::string(continuation, ' ') + rest.substr(next);
        first = continuation;
    }
    if (!rest.empty()) {
        out += rest + '\n';
    }
}

} // namespace

std::string FitHelpWidth(const std::string& help, std::size_t width) {
    std::string out;
    std::size_t start = 0;
    while (start < help.size()) {
        std::size_t end = help.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) {
            end = help.size();
        }
        FitLine(help.substr(start, end - start), width, out);
        if (last) {
            out.pop_back(); // the text had no newline at its end
        }
        start = end + 1;
    }
    return out;
}
