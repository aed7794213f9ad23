// File names as the program holds them, in UTF-8, and as the file system
// takes them. On Windows a std::filesystem::path made from a narrow string
// reads it in the ANSI code page, so a name such as "Kontrollen ä.csv" would
// name another file or none; these helpers go through UTF-16 instead. On
// other systems a name is its bytes, passed on unchanged.
#pragma once

#include <filesystem>
#include <string>

// The path of a UTF-8 file name. A byte sequence that is not UTF-8 becomes
// U+FFFD on Windows (the file then cannot be found, and the message says so)
// rather than an exception.
std::filesystem::path PathFromUtf8(const std::string& name);

// The name of a path in UTF-8, for messages and for the part files.
std::string Utf8FromPath(const std::filesystem::path& path);

#ifdef _WIN32
// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& text);
#endif
