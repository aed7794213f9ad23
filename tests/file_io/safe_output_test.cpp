// The safe writer: a committed output replaces the target whole, with the
// target's mode or, new, its owner's alone; a failed or abandoned one leaves
// the target as it was and no temporary file, and says what failed.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_io/safe_output.h"

namespace {

namespace fs = std::filesystem;

class SafeOutput : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("SafeOutput_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned Mode(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    }
    fs::path dir_;
};

// A new file is its owner's alone whatever the umask, unless asked for the
// umask's mode; a replaced file keeps its mode.
TEST_F(SafeOutput, CommittedOutputReplacesTheTargetWithTheRightMode) {
    const struct {
        const char* name;
        unsigned before; // 0: no file before
        TNewFileAccess access;
        unsigned after;
    } cases[] = {
        {"new.txt", 0, TNewFileAccess::Owner, 0600},
        {"script.sh", 0, TNewFileAccess::UmaskMode, 0644},
        {"shared.txt", 0664, TNewFileAccess::Owner, 0664},
        {"private.txt", 0600, TNewFileAccess::UmaskMode, 0600},
    };
    const mode_t mask = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before != 0) {
            Write(c.name, "earlier\n");
            fs::permissions(Path(c.name), fs::perms(c.before));
        }
        TSafeOutput output;
        std::string error;
        ASSERT_TRUE(output.Open(Path(c.name), error, c.access)) << error;
        output.Stream() << std::string(200'000, 'r') << "end\n";
        ASSERT_TRUE(output.Commit(error)) << error;
        EXPECT_EQ(Read(Path(c.name)), std::string(200'000, 'r') + "end\n");
        EXPECT_EQ(Mode(Path(c.name)), c.after);
    }
    umask(mask);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"new.txt", "private.txt", "script.sh", "shared.txt"}));
}

// An output abandoned, or never committed, leaves the target as it was and
// no temporary file.
TEST_F(SafeOutput, AbandonedOutputLeavesTheTargetAsItWas) {
    const std::string target = Write("results.txt", "earlier\n");
    for (const bool explicitly : {true, false}) {
        TSafeOutput output;
        std::string error;
        ASSERT_TRUE(output.Open(target, error)) << error;
        EXPECT_FALSE(output.PartialPath().empty());
        output.Stream() << "half of it";
        if (explicitly)
            output.Abandon();
    }
    EXPECT_EQ(Read(target), "earlier\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"results.txt"});
}

// A write the file system refuses (here a file larger than the process may
// write, as a full disk refuses it) fails the commit with the reason in the
// user's terms; the target keeps its content and no temporary file stays.
TEST_F(SafeOutput, FailedWriteLeavesTheTargetAndSaysWhy) {
    const std::string target = Write("results.txt", "earlier\n");
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TSafeOutput output;
    std::string error;
    bool opened = output.Open(target, error);
    output.Stream() << std::string(300'000, 'x');
    const bool committed = opened && output.Commit(error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(opened) << error;
    EXPECT_FALSE(committed);
    EXPECT_EQ(error,
              "the file would be larger than the disk allows: " + target + " was not changed");
    EXPECT_EQ(Read(target), "earlier\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"results.txt"});
}

// A device is written directly, and its failure said; a target that cannot
// be made is refused when opened.
TEST_F(SafeOutput, DirectOutputsAndTargetsThatCannotBeMade) {
    TSafeOutput full;
    std::string error;
    ASSERT_TRUE(full.Open("/dev/full", error)) << error;
    EXPECT_TRUE(full.PartialPath().empty());
    full.Stream() << std::string(100'000, 'x');
    EXPECT_FALSE(full.Commit(error));
    EXPECT_EQ(error, "the disk is full: the output to /dev/full is incomplete");

    const std::vector<std::pair<std::string, std::string>> refused = {
        {Path("absent/out.txt"),
         "cannot write " + Path("absent/out.txt") + ": its folder does not exist"},
        {dir_.string(), "cannot write " + dir_.string() + ": it is a folder"},
        {"", "cannot write : its folder does not exist"},
    };
    for (const auto& [target, message] : refused) {
        SCOPED_TRACE(target);
        TSafeOutput output;
        EXPECT_FALSE(output.Open(target, error));
        EXPECT_EQ(error, message);
    }
    EXPECT_TRUE(Names().empty());
}

TEST(WriteErrorText, SaysWhatFailedInTheUsersTerms) {
    const std::vector<std::pair<int, std::string>> cases = {
        {ENOSPC, "the disk is full"},        {EDQUOT, "the disk quota is used up"},
        {EACCES, "permission denied"},       {EROFS, "the disk is read-only"},
        {EIO, "the disk reported an error"}, {EPIPE, "the program reading it has ended"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(WriteErrorText(code), text);
}

} // namespace
