/*
 * Provides what is needed to hand work to Slurm: shell quoting, the program's path, submission
 * through sbatch and the writing of executable scripts. SubmitJob puts its args into a shell
 * command unchanged, so each word in them must have gone through Quoted first.
 */
#include "distributed/slurm_script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "file_io/safe_output.h"
#include "file_io/utf8_path.h"

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
        // An empty word becomes '' and so stays an argument.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ProgramPath() {
#ifndef _WIN32
    // With an error code canonical does not throw when /proc cannot be read, and the plain name
    // below is used.
    std::error_code error;
    const auto self = std::filesystem::canonical("/proc/self/exe", error);
    if (!error)
        return self.string();
#endif
    return "tarvelin-cli";
}

#ifndef _WIN32
std::string SubmitJob(const std::string& args, std::string& error) {
    const std::string command = "sbatch --parsable " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        error = "sbatch could not be started";
        return "";
    }
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    const int status = pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // With --parsable a cluster name may follow the id after a semicolon: "123;east" gives "123".
    const std::string id = text.substr(0, text.find(';'));
    if (status != 0 || id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
        error = "sbatch failed" + (text.empty() ? std::string() : ": " + text);
        return "";
    }
    return id;
}
#endif

bool WriteScript(const std::string& path, const std::string& text, std::string& error) {
    // The script holds the command, and with it a patient's scores: a new
    // one is its owner's alone.
    TSafeOutput out;
    if (!out.Open(path, error))
        return false;
    out.Stream() << text;
    if (!out.Commit(error))
        return false;
    std::error_code code;
    std::filesystem::permissions(PathFromUtf8(path), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, code);
    return true;
}
