#include "cli/help_width.h"
#include "cli/merge_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "batch/batch_output.h"
#include "cli/batch_json.h"
#include "cli/batch_part.h"
#include "cli/input_file.h"
#include "cli/parse_error_words.h"
#include "cli/part_file.h"
#include "cli/report_line_ends.h"
#include "cli/search_round.h"
#include "cli/simulation_shard.h"
#include "file_io/safe_output.h"
#include "file_io/same_file.h"
#include "tarvelin_version.h"

namespace {

constexpr int ExitBadInput = 2;
const std::string Prefix = "tarvelin-cli merge: ";

int Refuse(const std::string& message) {
    std::cerr << Prefix << message << '\n';
    return ExitBadInput;
}

// Puts the rows of the parts back in the file's order: row r (from 0) is
// the next row of shard r mod N + 1. Returns the exit status.
int MergeBatchParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out) {
    const std::size_t count = readers.size();
    // The entry the batch ran, when its command names one.
    std::shared_ptr<TBatchPlan> plan;
    for (std::size_t i = 0; i + 1 < header.Command.size(); ++i) {
        if (header.Command[i] != "--analysis")
            continue;
        const TAnalysisEntry* entry = FindAnalysis(header.Command[i + 1]);
        if (entry == nullptr)
            return Refuse(names.front() + ": a part of a batch of \"" + header.Command[i + 1] +
                          "\", which this version does not know");
        plan = std::make_shared<TBatchPlan>();
        plan->Entry = entry;
    }
    std::vector<TPartBatchStart> starts;
    for (std::size_t part = 0; part < count; ++part) {
        try {
            starts.push_back(ReadPartBatchStart(*readers[part], plan));
        } catch (const EPartFileError& e) {
            return Refuse(names[part] + ": " + e.what());
        }
    }

    // Reports end their lines as the platform's text files do.
    TReportStream report_stream(out);
    std::ostream& report_out = report_stream.Stream();
    std::unique_ptr<TBatchOutput> output;
    const std::string& format = starts.front().Format;
    if (format == "json")
        output = std::make_unique<TJsonBatchOutput>(out);
    else if (format == "report")
        output = std::make_unique<TReportBatchOutput>(report_out);
    else
        output = std::make_unique<TCsvBatchOutput>(out);

    output->Begin(starts.front().Layout);
    std::int64_t rows = 0, error_rows = 0;
    TBatchCase row;
    std::vector<std::int64_t> rows_read(count, -1), rows_in_part(count, 0);
    std::size_t part = 0;
    try {
        for (;;) {
            part = static_cast<std::size_t>(rows % static_cast<std::int64_t>(count));
            if (!ReadPartBatchRow(*readers[part], format, row, rows_read[part], rows_in_part[part]))
                break;
            output->Row(row);
            if (!out || !report_out)
                return Refuse("the output could not be written");
            ++rows;
            if (!row.Analysed)
                ++error_rows;
        }
        // Every other part must end here too, with the same count of rows.
        for (std::size_t other = 0; other < count; ++other) {
            part = other;
            if (rows_read[part] < 0 &&
                ReadPartBatchRow(*readers[part], format, row, rows_read[part], rows_in_part[part]))
                throw EPartFileError("it holds more rows than the other parts leave room for");
            const auto own =
                (rows - static_cast<std::int64_t>(part) + static_cast<std::int64_t>(count) - 1) /
                static_cast<std::int64_t>(count);
            if (rows_read[part] != rows || rows_in_part[part] != own)
                throw EPartFileError("its count of rows does not fit the other parts");
        }
    } catch (const EPartFileError& e) {
        return Refuse(names[part] + ": " + e.what());
    }
    output->End();
    if (!out || !report_out)
        return Refuse("the output could not be written");
    return error_rows > 0 ? 1 : 0;
}

} // namespace

int RunMergeCommand(int argc, char** argv) {
    CLI::App app{"Puts the part files of a sharded batch, power simulation or simulation "
                 "study (written with --shard I/N) together into the output of the same "
                 "command run on one machine, byte for byte.",
                 "tarvelin-cli merge"};
    app.formatter(std::make_shared<TFittedFormatter>());
    app.set_version_flag("-V,--version", std::string("tarvelin-cli ") + TARVELIN_VERSION);
    std::vector<std::string> names;
    std::string output_file;
    app.add_option("PARTS", names, "The part files, one per shard, in any order")->required();
    app.add_option("-o,--output", output_file,
                   "Write to this file instead of standard output (-: standard output)");
    app.footer("Exit status: as the merged command's (a batch: 1 when some rows carry an "
               "error), 2 when a part is missing, given twice, damaged or of another run, 3 when "
               "the parts are a round of a search for the smallest n that does not end it: the "
               "output is then the state the next round's shards take with --after.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(ParseErrorWords(e) + "\nRun with --help for more information.");
    }
    if (output_file == "-") {
        output_file.clear(); // standard output, as for every command
    }

    // The output must not replace a part, nor a file the run reads again.
    if (const std::string* part = InputAtOutput(output_file, names))
        return Refuse("-o " + output_file + " is the part " + *part +
                      ", which the output would replace: write the output to another file");
    std::vector<std::unique_ptr<TBoundedInput>> files;
    std::vector<std::unique_ptr<TPartReader>> readers;
    std::vector<TPartHeader> headers;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string error;
        files.push_back(std::make_unique<TBoundedInput>());
        if (!OpenInputFile(names[i], EInputKind::Part, *files.back(), error))
            return Refuse(error);
        try {
            readers.push_back(std::make_unique<TPartReader>(files.back()->Stream()));
            headers.push_back(readers.back()->Header());
        } catch (const EPartFileError& e) {
            return Refuse(names[i] + ": " + e.what());
        }
        if (headers[i].Kind == "search-state")
            return Refuse(names[i] +
                          ": it is the state of a search between rounds, which the "
                          "next round's shards take with --after STATE; merge their parts");
        if (headers[i].Version != TARVELIN_VERSION)
            return Refuse(names[i] + ": it was written by tarvelin-cli " + headers[i].Version +
                          "; this is " + TARVELIN_VERSION +
                          ", merge with the version that "
                          "wrote the parts");
        const std::string mismatch = PartMismatch(headers.front(), headers[i]);
        if (!mismatch.empty())
            return Refuse(names[i] + " is not a part of the same run as " + names.front() + ": " +
                          mismatch);
    }

    // Every shard exactly once.
    const std::int64_t count = headers.front().Count;
    std::map<std::int64_t, std::size_t> by_index;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto [at, added] = by_index.emplace(headers[i].Index, i);
        if (!added)
            return Refuse(names[at->second] + " and " + names[i] + " are both shard " +
                          std::to_string(headers[i].Index) + " of " + std::to_string(count));
    }
    std::string missing;
    std::int64_t missing_count = 0;
    for (std::int64_t index = 1; index <= count; ++index) {
        if (by_index.count(index) == 0 && ++missing_count <= 10)
            missing += (missing.empty() ? "" : ", ") + std::to_string(index);
    }
    if (missing_count > 0)
        return Refuse(std::string(missing_count == 1 ? "shard " : "shards ") + missing +
                      (missing_count > 10 ? " ..." : "") + " of " + std::to_string(count) +
                      (missing_count == 1 ? " is" : " are") +
                      " missing: no part given was written with --shard " +
                      missing.substr(0, missing.find(',')) + "/" + std::to_string(count));
    std::vector<std::string> ordered_names;
    std::vector<std::unique_ptr<TPartReader>> ordered;
    for (const auto& [index, i] : by_index) {
        ordered_names.push_back(names[i]);
        ordered.push_back(std::move(readers[i]));
    }

    std::vector<std::string> inputs;
    for (const auto& [name, checksum] : headers.front().Inputs)
        inputs.push_back(name);
    if (const std::string* input = InputAtOutput(output_file, inputs))
        return Refuse("-o " + output_file + " is the input " + *input +
                      ", which the merge reads again: write the output to another file");
    TSafeOutput output_file_stream;
    if (!output_file.empty()) {
        std::string error;
        if (!output_file_stream.Open(output_file, error))
            return Refuse(error);
    }
    std::ostream& out = output_file.empty() ? std::cout : output_file_stream.Stream();
    const TPartHeader& header = headers.front();
    int status = ExitBadInput;
    if (header.Kind == "batch")
        status = MergeBatchParts(header, ordered_names, ordered, out);
    else if (IsSimulationPartKind(header.Kind))
        status = MergeSimulationParts(header, ordered_names, ordered, out);
    else if (header.Kind == "search")
        status = MergeSearchRound(header, ordered_names, ordered, out, output_file);
    else
        return Refuse(names.front() + ": a part of a \"" + header.Kind +
                      "\" run, which this version cannot merge");
    // A refusal, or a power simulation's error, leaves no output: the
    // temporary file goes with output_file_stream.
    if (status == ExitBadInput ||
        (header.Kind != "batch" && status != 0 && status != ExitAnotherRound))
        return status;
    if (!out.flush())
        return Refuse(output_file.empty() ? "the output could not be written"
                                          : output_file_stream.AbandonFailed());
    if (!output_file.empty()) {
        // The parts are closed before the rename, as Windows replaces no open file.
        files.clear();
        std::string error;
        if (!output_file_stream.Commit(error))
            return Refuse(error);
    }
    return status;
}
