#include "file_io/safe_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "file_io/interrupted_output.h"

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Follows symbolic links, also one that points to a file not yet made, to the
// file that is to be written.
bool FollowLinks(fs::path& path, int& code) {
    constexpr int MaxLinks = 40; // as the Linux kernel's limit on nested links
    for (int link = 0; link < MaxLinks; ++link) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return true;
        const fs::path to = fs::read_symlink(path, error);
        if (error) {
            code = error.value();
            return false;
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    code = ELOOP;
    return false;
}

#ifdef _WIN32

int WriteBytes(int fd, const char* bytes, unsigned size) {
    return _write(fd, bytes, size);
}
int SyncFile(int fd) {
    return _commit(fd);
}
int CloseFile(int fd) {
    return _close(fd);
}

int OpenDirect(const fs::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_TRUNC);
}

// A new empty file beside target, under a name not yet taken; -1 with errno
// set when none can be made.
int CreatePartial(const fs::path& target, bool, TNewFileAccess, fs::path& partial) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        fs::path name = target;
        name += "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        const int fd =
            _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            partial = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Windows' own error of MoveFileExW as an errno value for the message.
int RenameError(DWORD code) {
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

#else

int WriteBytes(int fd, const char* bytes, std::size_t size) {
    ssize_t written;
    do {
        written = write(fd, bytes, size);
    } while (written < 0 && errno == EINTR);
    return static_cast<int>(written);
}
int SyncFile(int fd) {
    return fsync(fd);
}
int CloseFile(int fd) {
    return close(fd);
}

int OpenDirect(const fs::path& path) {
    return open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
}

// A new empty file beside target: with the permission bits of target (and its
// owner and group where allowed), or for a new file those access asks for.
// -1 with errno set when none can be made.
int CreatePartial(const fs::path& target, bool exists, TNewFileAccess access, fs::path& partial) {
    std::string name = target.string() + ".XXXXXX";
    const int fd = mkstemp(name.data()); // mode 600 until set below
    if (fd < 0)
        return -1;
    mode_t mode = 0600;
    struct stat old {};
    if (exists && stat(target.c_str(), &old) == 0) {
        // Owner and group before the mode: a change of owner can clear the
        // set-user-ID and set-group-ID bits. Only root may give the file away;
        // a user keeps the group when a member of it. Where this is not
        // allowed, the file has the owner and group of a new file.
        if (fchown(fd, geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0) {
        }
        mode = old.st_mode & 07777;
    } else if (access == TNewFileAccess::UmaskMode) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) {
        const int code = errno;
        close(fd);
        unlink(name.c_str());
        errno = code;
        return -1;
    }
    partial = name;
    return fd;
}

#endif

} // namespace

std::string WriteErrorText(int code) {
    switch (code) {
    case ENOSPC:
        return "the disk is full";
#ifdef EDQUOT
    case EDQUOT:
        return "the disk quota is used up";
#endif
    case EFBIG:
        return "the file would be larger than the disk allows";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "the disk is read-only";
    case ENOENT:
        return "its folder does not exist";
    case ENOTDIR:
        return "a part of its path is not a folder";
    case EISDIR:
        return "it is a folder";
    case ENAMETOOLONG:
        return "its name is too long";
    case ELOOP:
        return "too many levels of symbolic links";
    case EIO:
        return "the disk reported an error";
    case EPIPE:
        return "the program reading it has ended";
    default:
        return std::error_code(code, std::generic_category()).message();
    }
}

// The bytes of the output, handed to the file in blocks; the first failure
// is kept (its error number) and every write after it fails.
class TSafeOutput::TBuffer : public std::streambuf {
public:
    explicit TBuffer(int fd) : fd_(fd), block_(1 << 16) {
        setp(block_.data(), block_.data() + block_.size());
    }
    ~TBuffer() override { Close(); }
    int Error() const { return error_; }
    // Writes what is held; false when a write failed.
    bool Drain() {
        const char* at = pbase();
        while (error_ == 0 && at < pptr()) {
            const int written = WriteBytes(
                fd_, at, static_cast<unsigned>(std::min<std::ptrdiff_t>(pptr() - at, 1 << 20)));
            if (written < 0)
                error_ = errno != 0 ? errno : EIO;
            else if (written == 0)
                error_ = ENOSPC; // a device that takes nothing more
            else
                at += written;
        }
        setp(block_.data(), block_.data() + block_.size());
        return error_ == 0;
    }
    // Flushes, syncs (a regular file) and closes; false with Error() set.
    bool Finish(bool sync) {
        if (!Drain())
            return false;
        if (sync && SyncFile(fd_) != 0)
            error_ = errno;
        if (!Close() && error_ == 0)
            error_ = errno;
        return error_ == 0;
    }
    bool Close() {
        if (fd_ < 0)
            return true;
        const int fd = fd_;
        fd_ = -1;
        return CloseFile(fd) == 0;
    }

protected:
    int_type overflow(int_type c) override {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    int fd_;
    std::vector<char> block_;
    int error_ = 0;
};

TSafeOutput::TSafeOutput() = default;

TSafeOutput::~TSafeOutput() {
    Abandon();
}

std::ostream& TSafeOutput::Stream() {
    if (stream_ == nullptr)
        stream_ = std::make_unique<std::ostream>(nullptr); // never opened: every write fails
    return *stream_;
}

std::string TSafeOutput::Failure(int code) const {
    if (partial_.empty())
        return WriteErrorText(code) + ": the output to " + name_ + " is incomplete";
    return WriteErrorText(code) + ": " + name_ +
           (existed_ ? " was not changed" : " was not written");
}

bool TSafeOutput::Open(const std::string& target, std::string& error, TNewFileAccess access) {
    name_ = target;
    target_ = PathOf(target);
    const auto refuse = [&](int code) {
        error = "cannot write " + name_ + ": " + WriteErrorText(code);
        return false;
    };
    int code = 0;
    if (target.empty())
        return refuse(ENOENT);
    if (!FollowLinks(target_, code))
        return refuse(code);
    std::error_code status_error;
    const fs::file_status status = fs::status(target_, status_error);
    existed_ = fs::exists(status);
    if (fs::is_directory(status))
        return refuse(EISDIR);
    int fd = -1;
    if (existed_ && !fs::is_regular_file(status)) {
        // A device or a FIFO: renaming a file over it would destroy it.
        fd = OpenDirect(target_);
        if (fd < 0)
            return refuse(errno);
    } else {
        // A signal ends the program with the temporary file removed. No
        // interrupt may come between the file's creation and the handler's
        // knowing of it (no other thread runs yet).
        CatchInterrupts();
        HoldInterrupts();
        fd = CreatePartial(target_, existed_, access, partial_);
        code = errno;
        if (fd >= 0)
            SetInterruptedFile(partial_);
        ReleaseInterrupts();
        if (fd < 0)
            return refuse(code);
    }
    buffer_ = std::make_unique<TBuffer>(fd);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    return true;
}

bool TSafeOutput::Commit(std::string& error) {
    if (done_ || buffer_ == nullptr) {
        error = "cannot write " + name_ + ": the output was abandoned";
        return false;
    }
    stream_->flush();
    if (!buffer_->Finish(!partial_.empty())) {
        error = Failure(buffer_->Error());
        Abandon();
        return false;
    }
    if (stream_->fail()) {
        // A write that failed before the buffer's own (a formatting error).
        error = Failure(EIO);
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
    const int code = renamed ? 0 : RenameError(GetLastError());
    if (renamed)
        partial_.clear();
#else
    // The data is on the disk before the rename (Finish synced it), so that
    // a crash leaves the old file or the whole new one.
    HoldInterrupts();
    const bool renamed = std::rename(partial_.c_str(), target_.c_str()) == 0;
    const int code = errno;
    if (renamed) {
        SetInterruptedFile({});
        partial_.clear();
    }
    ReleaseInterrupts();
#endif
    if (!renamed) {
        error = Failure(code);
        Abandon();
        return false;
    }
    done_ = true;
    return true;
}

std::string TSafeOutput::AbandonFailed() {
    int code = EIO;
    if (buffer_ != nullptr && !done_) {
        stream_->flush();
        if (buffer_->Error() != 0)
            code = buffer_->Error();
    }
    const std::string message = Failure(code);
    Abandon();
    return message;
}

void TSafeOutput::Abandon() {
    if (done_)
        return;
    done_ = true;
    if (buffer_ != nullptr)
        buffer_->Close();
    if (!partial_.empty()) {
        std::error_code code;
        fs::remove(partial_, code);
        SetInterruptedFile({});
        partial_.clear();
    }
}
