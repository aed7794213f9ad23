#include "file_io/input_file.h"

#include <exception>

#include "file_io/utf8_path.h"

bool OpenInputFile(const std::string& path, EInputKind kind, TBoundedInput& input,
                   std::string& error) {
    if (path == StandardInputName) {
        input.OpenStandardInput(kind);
        return true;
    }
    return input.Open(PathFromUtf8(path), path, kind, error);
}

bool ReadInputFile(const std::string& path, EInputKind kind, std::string& text,
                   std::string& error) {
    if (path != StandardInputName) {
        return ReadBoundedFile(PathFromUtf8(path), path, kind, text, error);
    }
    TBoundedInput input;
    input.OpenStandardInput(kind);
    text.clear();
    std::streambuf& source = *input.Stream().rdbuf();
    char block[65536];
    try {
        for (;;) {
            const std::streamsize got = source.sgetn(block, sizeof block);
            if (got <= 0) {
                break;
            }
            text.append(block, static_cast<std::size_t>(got));
        }
    } catch (const std::exception& e) {
        error = input.Error().empty() ? std::string(e.what()) : input.Error();
        text.clear();
        return false;
    }
    return true;
}
