// The option words of an entry's subcommand on the command line, as its
// parser reads them: each option of the entry, each group (and, with raw
// control data, the group's column), each matrix file, and the words every
// entry's subcommand shares (--format with its short forms --json and, for
// an entry with a table, --csv,
// --controls and the task columns, the table files' separators, --help,
// --version).
// The command line splits its arguments by them, and the shell completion
// is written from them, so that the two offer the same words.
#pragma once

#include <string>
#include <vector>

#include "analysis_catalogue.h"

struct TCommandWord {
    std::string Name;  // the long word, e.g. "--level"
    std::string Short; // its one-letter form, e.g. "-j"; empty: none
    int Arity = 0;     // the values that follow the word
    std::vector<std::string> Values; // the words its value is one of; empty: typed
    bool File = false;   // its value names a file
    bool Hidden = false; // an old spelling, read but neither shown nor completed
};

std::vector<TCommandWord> CommandWords(const TAnalysisEntry& entry);
