// Opening and reading the files named on the command line (--controls, a
// matrix file, the batch's cases): a folder, a file that cannot be opened and
// a read error each give a message that names the file, never an exception
// out of the standard library.
#pragma once

#include <fstream>
#include <string>

// Opens path for reading in binary mode; false with a message ("PATH is a
// folder, not a file", "cannot open PATH: reason") when it cannot be read.
bool OpenInputFile(const std::string& path, std::ifstream& stream, std::string& error);

// The whole content of path; false with a message naming the file when it
// cannot be opened or read to its end.
bool ReadInputFile(const std::string& path, std::string& text, std::string& error);
