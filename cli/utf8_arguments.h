// The command line's arguments as UTF-8. Windows hands a narrow main() its
// arguments in the ANSI code page, where a letter outside it (or any letter
// beyond one byte) is lost or becomes a byte that is not UTF-8; the program
// reads the command line as UTF-16 instead and converts each argument to
// UTF-8 once, here. Everything after it (the option parser, the file names,
// the column names, the JSON) sees UTF-8 only.
#pragma once

#include <string>
#include <vector>

// The arguments of main(), argv[0] first, as UTF-8: on Windows from the
// process's UTF-16 command line (argc and argv are used only when it cannot
// be read), elsewhere argv's bytes as they are.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
