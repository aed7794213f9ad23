// tarvelin-words, run by the build to write the command line's words from
// the catalogue:
//   tarvelin-words bash-completion OUT   the bash completion (bash_completion.h)
//   tarvelin-words man-page IN OUT       the manual page IN with its synopsis
//                                        of the catalogue's subcommands
//                                        (man_synopsis.h)
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bash_completion.h"
#include "man_synopsis.h"

namespace {

int Write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "tarvelin-words: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "bash-completion" && argc == 3) {
        return Write(argv[2], BashCompletionScript());
    }
    if (command == "man-page" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream page;
        page << in.rdbuf();
        std::string out;
        if (!in || !ManPageWithSynopsis(page.str(), out)) {
            std::cerr << "tarvelin-words: " << argv[2] << " holds no synopsis marker\n";
            return 1;
        }
        return Write(argv[3], out);
    }
    std::cerr << "usage: tarvelin-words bash-completion OUT | man-page IN OUT\n";
    return 2;
}
