/*
 * Opens and reads input files, turning failures into messages that name the path. ReadInputFile
 * opens through OpenInputFile, so both refuse a folder in the same words.
 */
#include "cli/input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/utf8_path.h"

bool OpenInputFile(const std::string& path, std::ifstream& stream, std::string& error) {
    const std::filesystem::path file = PathFromUtf8(path);
    std::error_code status_error;
    // With status_error the check does not throw; a path it cannot examine goes on to the open
    // below.
    if (std::filesystem::is_directory(file, status_error)) {
        error = path + " is a folder, not a file";
        return false;
    }
    errno = 0;
    stream.open(file, std::ios::binary);
    if (!stream) {
        // The stream may fail without setting errno; the message then falls back to "no such
        // file".
        error = "cannot open " + path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
        return false;
    }
    return true;
}

bool ReadInputFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream stream;
    if (!OpenInputFile(path, stream, error)) {
        return false;
    }
    text.clear();
    char buffer[65536];
    errno = 0;
    // A read error (a file that vanished, a device fault) sets badbit: the
    // stream catches what the file buffer raises.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        // A file of 70000 bytes takes two rounds: 65536, then 4464 from a read that already failed
        // at the end.
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
    }
    if (stream.bad()) {
        error =
            "cannot read " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}
