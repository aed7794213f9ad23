/*
 * Routes "-" to standard input and other names, converted from UTF-8, to the bounded reader,
 * either left open for streaming or read whole.
 */
#include "file_io/input_file.h"

#include "file_io/utf8_path.h"

bool OpenInputFile(const std::string& path, EInputKind kind, TBoundedInput& input,
                   std::string& error) {
    // Only exactly "-" matches; "./-" opens a file of that name.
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
    return ReadWholeInput(input, text, error);
}
