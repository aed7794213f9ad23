// The subcommands of the command line that no catalogue entry describes (the
// single case, batch, merge, slurm, case and its two commands), with their
// option words as their parsers read them (cli/), and what follows them
// on the line: subcommands of their own or files.
#pragma once

#include <string>
#include <vector>

#include "catalogue/command_words.h"

struct THandBuiltCommand {
    std::string Name; // "" for the single case (no subcommand)
    std::vector<TCommandWord> Words;
    // The words the first value is one of (case: show, export); empty: none.
    std::vector<std::string> FirstWords;
    // The files the values name, as a _filedir pattern ("@(csv|CSV|txt|TXT)");
    // "-": any file; empty: no file.
    std::string Files;
};

std::vector<THandBuiltCommand> HandBuiltCommands();
