// The options of "tarvelin-cli batch --analysis NAME": the entry's own
// options (--level, --alternative ...), its matrices (--correlations FILE),
// raw control data (--controls FILE with --task or --tasks) and --value
// NAME=TEXT, each given once for every row.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_plan.h"

// The value of "--analysis NAME" or "--analysis=NAME" among the arguments;
// empty when there is none.
std::string AnalysisArgument(int argc, char** argv);

class TBatchEntryOptions {
public:
    explicit TBatchEntryOptions(const TAnalysisEntry& entry) : entry_(entry) {}
    // Adds the entry's options to app, before it parses.
    void Add(CLI::App& app);
    // After app has parsed: the plan, with its files read. command receives
    // the options as a canonical argument list (what ties the parts of a
    // sharded batch together) and files the names of the files read. False
    // with a message when a file cannot be read or a --value names nothing.
    bool Build(const CLI::App& app, TBatchPlan& plan, std::vector<std::string>& command,
               std::vector<std::string>& files, std::string& error);

private:
    const TAnalysisEntry& entry_;
    std::map<std::string, std::string> option_texts_;
    std::map<std::string, bool> flags_;
    std::map<std::string, std::string> matrix_files_;
    std::string controls_file_;
    std::vector<std::string> columns_;
    std::vector<std::string> values_;
};

// The --help text that names a batch's columns for every entry.
std::string BatchColumnsHelp();
