// The bash completion of tarvelin-cli, written from the catalogue's entries
// (their option words, CommandWords) and the hand-built subcommands: the
// subcommand as the first word, each subcommand's options, the values of the
// options that take a word from a list, and file names where a file is read
// or written. Old spellings (hidden words) are read but not offered.
#pragma once

#include <string>

std::string BashCompletionScript();
