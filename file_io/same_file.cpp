/*
 * Compares files by the identity the system reports for them, not by the text of their names.
 * InputAtOutput runs SameFile on the inputs in turn, and a name whose identity cannot be read
 * matches nothing, not even itself.
 */
#include "file_io/same_file.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32

// The volume and the file's index on it; false when the file cannot be opened.
bool FileIdentity(const std::string& name, DWORD& volume, ULONGLONG& index) {
    // Asking for the attributes alone, with every kind of sharing allowed, keeps this open from
    // clashing with a handle that reads or writes the file. The backup flag is needed to open a
    // folder.
    const HANDLE file = CreateFileW(PathOf(name).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return known;
}

#endif

} // namespace

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
#ifdef _WIN32
    DWORD volume_a = 0, volume_b = 0;
    ULONGLONG index_a = 0, index_b = 0;
    // The numbers are compared only after both lookups succeed; otherwise two missing files would
    // match on their zeros.
    return FileIdentity(a, volume_a, index_a) && FileIdentity(b, volume_b, index_b) &&
           volume_a == volume_b && index_a == index_b;
#else
    struct stat first {
    }, second{};
    return stat(PathOf(a).c_str(), &first) == 0 && stat(PathOf(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
}

const std::string* InputAtOutput(const std::string& output,
                                 const std::vector<std::string>& inputs) {
    // The result points into inputs, so it holds only while that vector lives unchanged. An output
    // that does not exist yet gives nullptr.
    for (const std::string& input : inputs) {
        if (SameFile(output, input))
            return &input;
    }
    return nullptr;
}
