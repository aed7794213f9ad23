// The README's list of JSON keys is the one the catalogue generates: a key
// added to, renamed in or dropped from an analysis's results shows here until
// the README is regenerated (tarvelin-cli json-keys).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadmeSection() {
    std::ifstream file(std::string(TARVELIN_SOURCE_DIR) + "/README.md", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    const std::string begin = "<!-- json-keys begin -->\n";
    const std::size_t from = readme.find(begin);
    const std::size_t to = readme.find("<!-- json-keys end -->");
    if (from == std::string::npos || to == std::string::npos || to < from) {
        return "(no json-keys section in README.md)";
    }
    return readme.substr(from + begin.size(), to - from - begin.size());
}

std::string Generated() {
    std::string text;
    FILE* pipe = popen((std::string("'") + TARVELIN_CLI_PATH + "' json-keys").c_str(), "r");
    if (pipe == nullptr) {
        return "(cannot run tarvelin-cli)";
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, n);
    }
    EXPECT_EQ(0, pclose(pipe));
    return text;
}

TEST(ReadmeJsonKeys, EqualTheCataloguesKeys) {
    const std::string generated = Generated();
    EXPECT_NE(std::string::npos, generated.find("### `dissociation`"));
    EXPECT_EQ(ReadmeSection(), generated)
        << "README.md's JSON section differs from `tarvelin-cli json-keys`";
}

} // namespace
