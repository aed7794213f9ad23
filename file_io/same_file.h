// Whether two names lead to one file: the same device and inode (on Windows
// the same volume and file index), whatever the names, links or folders on
// the way.
#pragma once

#include <string>
#include <vector>

// Whether the files named a and b (UTF-8) both exist and are one file.
bool SameFile(const std::string& a, const std::string& b);

// The first of inputs that is the file output names, or nullptr when none
// is: an output must never overwrite what its command reads.
const std::string* InputAtOutput(const std::string& output, const std::vector<std::string>& inputs);
