// Opening and reading the files named on the command line (--controls, a
// matrix file, a grid, the batch's cases, case files, parts, --after) through
// the program's one bounded reader (file_io/bounded_input.h): a folder, a
// device, a file that cannot be opened, one over its kind's limit and a read
// error each give a message that names the file, never an exception out of
// the standard library.
#pragma once

#include <string>

#include "file_io/bounded_input.h"

// The name that stands for standard input, in every command that reads a file.
inline constexpr const char* StandardInputName = "-";

// Opens path (UTF-8; "-": standard input) as an input of kind; false with a message ("PATH is a
// folder, not a file", "cannot open PATH: reason") when it cannot be read.
bool OpenInputFile(const std::string& path, EInputKind kind, TBoundedInput& input,
                   std::string& error);

// The whole content of path ("-": standard input) as an input of kind; false with a message naming
// the file when it cannot be opened, is over its limit or cannot be read to
// its end.
bool ReadInputFile(const std::string& path, EInputKind kind, std::string& text, std::string& error);
