// The input files' checksum against the published test vectors of 64-bit
// FNV-1a.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "distributed/file_checksum.h"

namespace {

TEST(FileChecksum, MatchesThePublishedVectorsOfFnv1a) {
    const std::vector<std::pair<std::string, std::uint64_t>> vectors = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    EXPECT_EQ(ChecksumText(0xaf63dc4c8601ec8cull), "af63dc4c8601ec8c");
    EXPECT_EQ(ChecksumText(0x00000000000000ffull), "00000000000000ff");
    for (const auto& [text, hash] : vectors) {
        EXPECT_EQ(Fnv1a64(text), hash) << text;
        // Continued over a cut anywhere, the hash is that of the whole.
        for (std::size_t cut = 0; cut <= text.size(); ++cut)
            EXPECT_EQ(Fnv1a64(text.substr(cut), Fnv1a64(text.substr(0, cut))), hash) << cut;
    }
}

TEST(FileChecksum, HashesAFileLongerThanOneReadAsItsBytes) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(::testing::TempDir()) /
                          ("file_checksum_bytes_" + std::to_string(::getpid()));
    std::string bytes;
    for (int i = 0; i < 200'000; ++i)
        bytes += static_cast<char>((i * 7919) % 256); // every byte value, NUL and CR included
    std::ofstream(path, std::ios::binary) << bytes;
    std::string checksum, error;
    ASSERT_TRUE(FileChecksum(path.string(), checksum, error)) << error;
    EXPECT_EQ(checksum, ChecksumText(Fnv1a64(bytes)));
    fs::remove(path);

    EXPECT_FALSE(FileChecksum(path.string(), checksum, error));
    EXPECT_NE(error.find(path.filename().string()), std::string::npos) << error;
}

} // namespace
