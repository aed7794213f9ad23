#include "cli/batch_output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/batch_interrupt.h"
#include "cli/utf8_path.h"

namespace fs = std::filesystem;

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// Follows symbolic links, also one that points to a file not yet made, to the
// file that is to be written.
bool FollowLinks(fs::path& path, std::string& error) {
    constexpr int MaxLinks = 40; // as the Linux kernel's limit on nested links
    for (int link = 0; link < MaxLinks; ++link) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(path, code)))
            return true;
        const fs::path to = fs::read_symlink(path, code);
        if (code) {
            error = code.message();
            return false;
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    error = "too many levels of symbolic links";
    return false;
}

#ifdef _WIN32

std::string WindowsError(DWORD code) {
    return std::error_code(static_cast<int>(code), std::system_category()).message();
}

// A new empty file beside target, under a name not yet taken.
bool CreatePartial(const fs::path& target, bool, fs::path& partial, std::string& error) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        fs::path name = target;
        name += "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            partial = name;
            return true;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS) {
            error = WindowsError(code);
            return false;
        }
    }
    error = "no free name for a temporary file";
    return false;
}

#else

// A new empty file beside target with the permission bits of target (and its
// owner and group where allowed), or those of a new file under the umask.
bool CreatePartial(const fs::path& target, bool exists, fs::path& partial, std::string& error) {
    std::string name = target.string() + ".XXXXXX";
    const int fd = mkstemp(name.data()); // mode 600 until set below
    if (fd < 0) {
        error = ErrnoText();
        return false;
    }
    mode_t mode = 0;
    struct stat old {};
    if (exists && stat(target.c_str(), &old) == 0) {
        // Owner and group before the mode: a change of owner can clear the
        // set-user-ID and set-group-ID bits. Only root may give the file away;
        // a user keeps the group when a member of it. Where this is not
        // allowed, the file has the owner and group of a new file.
        if (fchown(fd, geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0) {
        }
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) {
        error = ErrnoText();
        close(fd);
        unlink(name.c_str());
        return false;
    }
    close(fd);
    partial = name;
    return true;
}

#endif

} // namespace

TBatchOutputFile::~TBatchOutputFile() {
    Abandon();
}

bool TBatchOutputFile::Open(const std::string& target, std::string& error) {
    target_ = PathFromUtf8(target);
    if (!FollowLinks(target_, error))
        return false;
    std::error_code code;
    const fs::file_status status = fs::status(target_, code);
    const bool exists = fs::exists(status);
    if (fs::is_directory(status)) {
        error = "it is a folder";
        return false;
    }
    if (exists && !fs::is_regular_file(status)) {
        // A device or a FIFO: renaming a file over it would destroy it.
        stream_.open(target_, std::ios::binary | std::ios::out);
        if (!stream_) {
            error = ErrnoText();
            return false;
        }
        return true;
    }
    // No interrupt may come between the file's creation and the handler's
    // knowing of it (no other thread runs yet).
    HoldInterrupts();
    const bool created = CreatePartial(target_, exists, partial_, error);
    if (created)
        SetInterruptedFile(partial_);
    ReleaseInterrupts();
    if (!created)
        return false;
    stream_.open(partial_, std::ios::binary | std::ios::trunc);
    if (!stream_) {
        error = ErrnoText();
        Abandon();
        return false;
    }
    return true;
}

bool TBatchOutputFile::Commit(std::string& error) {
    if (done_) {
        error = "the output was abandoned";
        return false;
    }
    stream_.flush();
    const bool written = static_cast<bool>(stream_);
    const int write_error = errno;
    stream_.close();
    if (!written || !stream_) {
        errno = written ? errno : write_error;
        error = ErrnoText();
        Abandon();
        return false;
    }
    if (partial_.empty()) {
        done_ = true;
        return true;
    }
#ifdef _WIN32
    const bool renamed = MoveFileExW(partial_.c_str(), target_.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!renamed)
        error = WindowsError(GetLastError());
    else
        partial_.clear();
#else
    // On the disk before the rename, so that a crash leaves the old file or
    // the whole new one.
    const int fd = open(partial_.c_str(), O_RDONLY);
    if (fd < 0 || fsync(fd) != 0) {
        error = ErrnoText();
        if (fd >= 0)
            close(fd);
        Abandon();
        return false;
    }
    close(fd);
    HoldInterrupts();
    const bool renamed = std::rename(partial_.c_str(), target_.c_str()) == 0;
    if (renamed) {
        SetInterruptedFile({});
        partial_.clear();
    } else {
        error = ErrnoText();
    }
    ReleaseInterrupts();
#endif
    if (!renamed) {
        Abandon();
        return false;
    }
    done_ = true;
    return true;
}

void TBatchOutputFile::Abandon() {
    if (done_)
        return;
    done_ = true;
    if (stream_.is_open())
        stream_.close();
    if (!partial_.empty()) {
        std::error_code code;
        fs::remove(partial_, code);
        SetInterruptedFile({});
        partial_.clear();
    }
}
