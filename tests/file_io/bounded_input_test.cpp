// The bounded reader: which files it reads, its limits before and while
// reading, its read errors, and the checksum of what it read.
#include "file_io/bounded_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "file_io/input_checksum.h"

namespace {

namespace fs = std::filesystem;

class BoundedInput : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("bounded_input_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(BoundedInput, ReadsAFileWholeWithItsChecksum) {
    std::string bytes;
    for (int i = 0; i < 200'000; ++i)
        bytes += static_cast<char>((i * 7919) % 256); // NUL, CR and every other byte
    const fs::path file = dir_ / "cases.csv";
    std::ofstream(file, std::ios::binary) << bytes;
    std::string text, error;
    ASSERT_TRUE(ReadBoundedFile(file, "cases.csv", EInputKind::Matrix, text, error)) << error;
    EXPECT_EQ(text, bytes);

    TBoundedInput input;
    ASSERT_TRUE(input.Open(file, "cases.csv", EInputKind::BatchCases, error)) << error;
    EXPECT_TRUE(input.IsRegularFile());
    std::string streamed((std::istreambuf_iterator<char>(input.Stream())),
                         std::istreambuf_iterator<char>());
    EXPECT_EQ(streamed, bytes);
    EXPECT_EQ(input.BytesRead(), bytes.size());
    EXPECT_EQ(input.Checksum(), Fnv1a64(bytes));
    // Back to the start (the controls' second pass): the same bytes again.
    input.Stream().clear();
    input.Stream().seekg(0);
    std::string again((std::istreambuf_iterator<char>(input.Stream())),
                      std::istreambuf_iterator<char>());
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(input.Checksum(), Fnv1a64(bytes));
}

// Only files and named pipes are read; everything else is refused by name
// before a byte is read.
TEST_F(BoundedInput, RefusesWhatIsNoFile) {
    const fs::path big = dir_ / "big.csv";
    { std::ofstream(big, std::ios::binary) << "x"; }
    fs::resize_file(big, InputLimit(EInputKind::Matrix) + 1); // sparse: nothing written
    const struct {
        fs::path File;
        EInputKind Kind;
        std::string Message;
    } cases[] = {
        {"/dev/zero", EInputKind::CaseFile, "/dev/zero is a device, not a file"},
        {"/dev/null", EInputKind::Controls, "/dev/null is a device, not a file"},
        {dir_, EInputKind::Grid, dir_.string() + " is a folder, not a file"},
        {dir_ / "none.csv", EInputKind::Controls,
         "cannot open " + (dir_ / "none.csv").string() + ": No such file or directory"},
        {big, EInputKind::Matrix,
         big.string() + " is larger than the 16 MiB a matrix file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.string());
        TBoundedInput input;
        std::string error;
        EXPECT_FALSE(input.Open(c.File, c.File.string(), c.Kind, error));
        EXPECT_EQ(error, c.Message);
        std::string text;
        EXPECT_FALSE(ReadBoundedFile(c.File, c.File.string(), c.Kind, text, error));
        EXPECT_EQ(error, c.Message);
    }
}

// A named pipe is read once, as it comes; one that goes on past the limit
// is refused while reading, having held no more than one block.
TEST_F(BoundedInput, ReadsANamedPipeUpToItsLimit) {
    // The writer of the pipe that goes on is left with nobody reading.
    std::signal(SIGPIPE, SIG_IGN);
    const fs::path pipe = dir_ / "pipe";
    for (const std::size_t size : {std::size_t{100'000}, std::size_t{17} << 20}) {
        SCOPED_TRACE(size);
        fs::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::thread writer([&] {
            std::ofstream out(pipe, std::ios::binary);
            const std::string block(1 << 16, '7');
            for (std::size_t written = 0; written < size && out; written += block.size())
                out.write(block.data(),
                          static_cast<std::streamsize>(std::min(block.size(), size - written)));
        });
        std::string text, error;
        const bool read = ReadBoundedFile(pipe, "pipe", EInputKind::Matrix, text, error);
        writer.join();
        // A pipe has no position to return to: its readers keep what they need.
        if (size == 100'000) {
            std::thread again([&] { std::ofstream(pipe, std::ios::binary) << "a\n1\n"; });
            TBoundedInput input;
            ASSERT_TRUE(input.Open(pipe, "pipe", EInputKind::Controls, error)) << error;
            EXPECT_EQ(input.Stream().tellg(), std::streampos(-1));
            again.join();
        }
        if (size <= InputLimit(EInputKind::Matrix)) {
            EXPECT_TRUE(read) << error;
            EXPECT_EQ(text.size(), size);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, "pipe is larger than the 16 MiB a matrix file may hold");
            EXPECT_TRUE(text.empty());
        }
    }
}

// A read error (/proc/self/mem reads nothing at its start) ends the reading
// with a message that names the file, not with an exception.
TEST_F(BoundedInput, AReadErrorIsAMessage) {
    std::string text, error;
    EXPECT_FALSE(
        ReadBoundedFile("/proc/self/mem", "/proc/self/mem", EInputKind::State, text, error));
    EXPECT_EQ(error, "cannot read /proc/self/mem: Input/output error");
}

} // namespace
