#include "file_io/input_file.h"

#include "file_io/utf8_path.h"

bool OpenInputFile(const std::string& path, EInputKind kind, TBoundedInput& input,
                   std::string& error) {
    return input.Open(PathFromUtf8(path), path, kind, error);
}

bool ReadInputFile(const std::string& path, EInputKind kind, std::string& text,
                   std::string& error) {
    return ReadBoundedFile(PathFromUtf8(path), path, kind, text, error);
}
