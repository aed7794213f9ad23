/*
 * Parses the arguments of two subcommands with CLI11, reads the named file into a TPatientCase and
 * prints it to standard output as report text or CSV. ReadCase serves both and prints its own
 * message to standard error, so its caller only returns the status.
 */
#include "tarvelin_version.h"
#include "cli/help_width.h"
#include "case_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "case/case_export.h"
#include "case/case_file.h"
#include "distributed/exit_status.h"
#include "file_io/input_file.h"
#include "file_io/report_line_ends.h"
#include "parse_error_words.h"

namespace {

constexpr const char* MessagePrefix = "tarvelin-cli case: ";

// The case in path; false with the message printed when it cannot be read.
bool ReadCase(const std::string& path, TPatientCase& patient_case) {
    std::string text;
    std::string error;
    if (!ReadInputFile(path, EInputKind::CaseFile, text, error)) {
        std::cerr << MessagePrefix << error << '\n';
        return false;
    }
    if (!ReadCaseFile(text, patient_case, error)) {
        std::cerr << MessagePrefix << path << ": " << error << '\n';
        return false;
    }
    return true;
}

} // namespace

int RunCaseFileCommand(int argc, char** argv) {
    CLI::App app{"Reads a case file saved by the desktop program (File > Save Case).",
                 "tarvelin-cli case"};
    // Set before the subcommands are added, because each copies its parent's formatter when it is
    // created.
    app.formatter(std::make_shared<TFittedFormatter>());
    app.set_version_flag("-V,--version", std::string("tarvelin-cli ") + TARVELIN_VERSION);
    // Exactly one subcommand must be given, so after a successful parse whatever is not show is
    // export; a third would need its own branch below.
    app.require_subcommand(1);
    std::string show_file;
    CLI::App* show = app.add_subcommand("show", "Print every report of the case with its header");
    show->add_option("FILE", show_file, "The case file")->required();
    std::string export_file;
    std::string format;
    CLI::App* exported =
        app.add_subcommand("export", "Print one row per analysis: identifier, session date, time, "
                                     "analysis and its key results");
    exported->add_option("FILE", export_file, "The case file")->required();
    // Subcommands do not inherit the version flag; without this, "case show --version" would be a
    // usage error.
    for (CLI::App* command : {show, exported}) {
        command->set_version_flag("-V,--version", std::string("tarvelin-cli ") + TARVELIN_VERSION);
    }
    exported->add_option("--format", format, "The table's format")
        ->required()
        ->check(CLI::IsMember({"csv"}));
    // CLI11 throws for --help and --version too. Success derives from ParseError, so it must be
    // caught first or help would end as bad input.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << MessagePrefix << ParseErrorWords(e)
                  << "\nRun with --help for more information.\n";
        return ExitBadInput;
    }

    TPatientCase patient_case;
    if (show->parsed()) {
        if (!ReadCase(show_file, patient_case)) {
            return ExitBadInput;
        }
        std::cout << ReportText(CaseReportLines(patient_case));
        return 0;
    }
    if (!ReadCase(export_file, patient_case)) {
        return ExitBadInput;
    }
    // The format is not looked at again: the option is required and csv is its one accepted value.
    std::cout << CaseCsv(patient_case);
    return 0;
}
