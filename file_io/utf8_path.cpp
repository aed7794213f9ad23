/*
 * Converts names between UTF-8 strings and file system paths, through UTF-16 on Windows and byte
 * for byte elsewhere.
 */
#include "file_io/utf8_path.h"

#ifdef _WIN32
#include <windows.h>

#include <climits>

std::string Utf8FromWide(const std::wstring& text) {
    // A UTF-16 unit takes at most three bytes in UTF-8, so this limit keeps the converted size
    // within an int. Longer text gives an empty string, as empty text does.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX / 4))
        return {};
    const int length = static_cast<int>(text.size());
    // The first call only measures, the second fills a buffer of that size. With an explicit
    // length no terminating null is counted.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::filesystem::path PathFromUtf8(const std::string& name) {
    // UTF-8 never converts to more UTF-16 units than it has bytes, so the int limit on the input
    // also covers the result.
    if (name.empty() || name.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(name.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, name.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, name.data(), length, wide.data(), size);
    return std::filesystem::path(wide);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    return Utf8FromWide(path.native());
}

#else

std::filesystem::path PathFromUtf8(const std::string& name) {
    return std::filesystem::path(name);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    return path.native();
}

#endif
