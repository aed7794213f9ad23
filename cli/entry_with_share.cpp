/*
 * Adapts a list of words and a share of the runs to RunCatalogueCommand's argc and argv.
 */
#include "cli/entry_with_share.h"

#include "cli/catalogue_command.h"

int RunEntryWithShare(const TAnalysisEntry& entry, std::vector<std::string> args, TRunShare& share,
                      std::ostream* out, const std::string& command) {
    TCommandShare command_share;
    command_share.Share = &share;
    command_share.Out = out;
    std::vector<char*> argv;
    // These pointers stay valid only while args is left unchanged.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return RunCatalogueCommand(entry, static_cast<int>(args.size()), argv.data(), command,
                               command_share);
}
