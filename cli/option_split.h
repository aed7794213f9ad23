// The split of a subcommand's arguments into option words with their values
// and plain values, so that negative numbers (-3, -.25) and a lone "-" are
// read as values. Every subcommand and the bare case command split their
// arguments with it.
#pragma once

#include <map>
#include <string>
#include <vector>

// arity gives the number of values each option word takes ("-j" may also be
// written "-j4"); an argument not starting with "--" that arity does not
// name is a value. After "--" every argument is a value. Returns false, with
// the message in error, for an option word arity does not know.
bool SplitOptionsAndValues(int argc, char** argv, const std::map<std::string, int>& arity,
                           std::vector<std::string>& options, std::vector<std::string>& values,
                           std::string& error);

// The arguments in the order CLI11 takes them: values reversed, "--", then
// the options reversed.
std::vector<std::string> Cli11Order(const std::vector<std::string>& options,
                                    const std::vector<std::string>& values);
