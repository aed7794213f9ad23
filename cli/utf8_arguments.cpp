/*
 * Collects the program's arguments as UTF-8 strings, through one of two definitions of the same
 * function chosen by platform.
 */
#include "cli/utf8_arguments.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "file_io/utf8_path.h"
#endif

#ifdef _WIN32

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr || count < 1) {
        if (wide != nullptr)
            LocalFree(wide);
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    // Sized by the count from the UTF-16 parse, not by argc.
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    // CommandLineToArgvW returns a single block, so one LocalFree releases all the strings, after
    // they have been converted.
    LocalFree(wide);
    return arguments;
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

#endif
