// The help of a subcommand at the width of a terminal: every line longer
// than 80 columns is broken at spaces, its continuation lines starting under
// the text they continue (an option's description under the description, a
// paragraph's under its first word); a command line (an example) is broken
// with the shell's " \" so that it can still be pasted as it stands.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

inline constexpr std::size_t HelpWidth = 80;

std::string FitHelpWidth(const std::string& help, std::size_t width = HelpWidth);

// CLI11's help, fitted to HelpWidth.
class TFittedFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        return FitHelpWidth(CLI::Formatter::make_help(app, std::move(name), mode));
    }
};
