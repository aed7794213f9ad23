// Two names of one file are told apart from two files by device and inode,
// not by the names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "file_io/same_file.h"

namespace {

namespace fs = std::filesystem;

// Each candidate name is compared with a.csv in a folder made for this process, then the search
// through a list of inputs is checked.
TEST(SameFile, NamesOfOneFileAndOfTwo) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("SameFile_" + std::to_string(getpid()));
    fs::remove_all(dir);
    // The folder sub has to exist, or the path through "sub/.." would not resolve to a.csv.
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "a.csv") << "a\n";
    std::ofstream(dir / "b.csv") << "a\n"; // the same content, another file
    fs::create_hard_link(dir / "a.csv", dir / "hard.csv");
    // A relative link target is resolved from the link's own folder, so this reaches a.csv
    // whatever the current directory.
    fs::create_symlink("a.csv", dir / "soft.csv");
    const std::string a = (dir / "a.csv").string();
    const std::vector<std::pair<std::string, bool>> cases = {
        {a, true},
        {(dir / "sub" / ".." / "a.csv").string(), true},
        {(dir / "hard.csv").string(), true},
        {(dir / "soft.csv").string(), true},
        {(dir / "b.csv").string(), false},
        {(dir / "absent.csv").string(), false},
        {"", false},
    };
    for (const auto& [other, same] : cases) {
        SCOPED_TRACE(other);
        EXPECT_EQ(SameFile(a, other), same);
    }
    // The other file comes first, so the search must pass over it and return inputs[1], the hard
    // link.
    const std::vector<std::string> inputs = {(dir / "b.csv").string(), (dir / "hard.csv").string()};
    // Stops the test here on null, before the next line dereferences the result.
    ASSERT_NE(InputAtOutput(a, inputs), nullptr);
    EXPECT_EQ(*InputAtOutput(a, inputs), inputs[1]);
    // new.csv is never created, so an output that does not exist yet matches no input.
    EXPECT_EQ(InputAtOutput((dir / "new.csv").string(), inputs), nullptr);
    fs::remove_all(dir);
}

} // namespace
