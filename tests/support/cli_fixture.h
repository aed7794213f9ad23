// tarvelin-cli run as a user runs it, each test in a folder of its own: the
// exit status, standard output and standard error of a command line. The
// including test target defines TARVELIN_CLI, the path of the built command.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TCliRun {
    int Status = -1;
    std::string Out, Err;
};

class TCliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process number keeps two builds' runs of one test on one
        // machine out of each other's folder.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes text to the test's folder as name; returns its path.
    std::string File(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs a shell command line in the test's folder.
    TCliRun Shell(const std::string& line) const {
        const std::string out = Path("stdout"), err = Path("stderr");
        const std::string command =
            "cd '" + dir_.string() + "' && " + line + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        TCliRun run;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = Read(out);
        run.Err = Read(err);
        return run;
    }
    // Runs tarvelin-cli with args (already quoted for the shell).
    TCliRun Cli(const std::string& args) const {
        return Shell(std::string("'") + TARVELIN_CLI + "' " + args);
    }

    std::filesystem::path dir_;
};
