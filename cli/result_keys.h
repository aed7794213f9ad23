// The keys of every catalogue entry's JSON, as the README's "JSON output"
// lists them. Generated from the entries themselves: each entry's example is
// run with its defaults and then with each choice of each option in turn, and
// every key that a run writes is listed (with the option that brings it when
// the defaults do not write it). "tarvelin-cli json-keys" prints it; a test
// compares it with the README.
#pragma once

#include <string>

// The markdown of the keys, one "### `NAME`" section per entry.
std::string ResultKeysMarkdown();
