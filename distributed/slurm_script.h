// The pieces of the job scripts tarvelin-cli slurm writes and submits: words
// quoted for the shell, the program the tasks run, the script files and
// their submission with sbatch.
#pragma once

#include <string>

// A word for the shell: in single quotes, each quote written as '\''.
std::string Quoted(const std::string& word);

// The program's own file, for the tasks to run (on a cluster every node
// sees the same file system); its name, found on the PATH, where the system
// cannot tell.
std::string ProgramPath();

// Writes text to path as an executable script; false with error when it
// cannot be written.
bool WriteScript(const std::string& path, const std::string& text, std::string& error);

#ifndef _WIN32
// Runs sbatch --parsable with args (quoted for the shell); the job id it
// prints, or "" with error.
std::string SubmitJob(const std::string& args, std::string& error);
#endif
