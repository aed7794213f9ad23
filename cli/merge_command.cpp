/*
 * Checks the part files against one another before any output is opened, then hands them in shard
 * order to the merge for their kind. Each part's header is read first; it must agree with the
 * first part's, and together the shard numbers must fill 1 to the count exactly once. The readers
 * are passed on standing just after their headers, so the merging functions continue from there.
 * Output to a file goes through TSafeOutput, and Commit is reached only after an accepted status
 * and a successful flush.
 */
#include "cli/help_width.h"
#include "cli/merge_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "batch_driver/batch_merge.h"
#include "cli/entry_with_share.h"
#include "cli/parse_error_words.h"
#include "distributed/exit_status.h"
#include "distributed/part_file.h"
#include "distributed/search_round.h"
#include "distributed/simulation_shard.h"
#include "file_io/input_file.h"
#include "file_io/safe_output.h"
#include "file_io/same_file.h"
#include "tarvelin_version.h"

namespace {

const std::string Prefix = "tarvelin-cli merge: ";

// Returns the exit status as well as printing, so that a check can report and leave in one
// statement.
int Refuse(const std::string& message) {
    std::cerr << Prefix << message << '\n';
    return ExitBadInput;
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
        // CLI::Success derives from CLI::ParseError, so its handler has to come first; otherwise
        // --help would be reported as a bad command line.
        app.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(ParseErrorWords(e) + "\nRun with --help for more information.");
    }
    // From here on an empty output_file means standard output, and the later tests rely on that.
    if (output_file == "-") {
        output_file.clear(); // standard output, as for every command
    }

    // The output must not replace a part, nor a file the run reads again.
    if (const std::string* part = InputAtOutput(output_file, names))
        return Refuse("-o " + output_file + " is the part " + *part +
                      ", which the output would replace: write the output to another file");
    // These three run parallel to names. A reader keeps a reference to its file's stream, so files
    // must outlive the reading; the unique_ptr keeps each stream at its address while the vector
    // grows.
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
        // This and the version are tested on every part, the first included, because PartMismatch
        // below only shows that the parts agree with each other.
        if (headers[i].Kind == "search-state")
            return Refuse(names[i] +
                          ": it is the state of a search between rounds, which the "
                          "next round's shards take with --after STATE; merge their parts");
        if (headers[i].Version != TARVELIN_VERSION)
            return Refuse(names[i] + ": it was written by tarvelin-cli " + headers[i].Version +
                          "; this is " + TARVELIN_VERSION +
                          ", merge with the version that "
                          "wrote the parts");
        // The first part is compared with itself here and passes.
        const std::string mismatch = PartMismatch(headers.front(), headers[i]);
        if (!mismatch.empty())
            return Refuse(names[i] + " is not a part of the same run as " + names.front() + ": " +
                          mismatch);
    }

    // Every shard exactly once.
    const std::int64_t count = headers.front().Count;
    // Maps a shard number to its position in names. Header() has already held each number within 1
    // to its count, and PartMismatch has made the counts equal, so a full map has exactly count
    // entries.
    std::map<std::int64_t, std::size_t> by_index;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // When the number is taken, emplace leaves the old entry and returns it, so at->second is
        // the earlier of the two files.
        const auto [at, added] = by_index.emplace(headers[i].Index, i);
        if (!added)
            return Refuse(names[at->second] + " and " + names[i] + " are both shard " +
                          std::to_string(headers[i].Index) + " of " + std::to_string(count));
    }
    std::string missing;
    std::int64_t missing_count = 0;
    // Counts every gap but lists only the first ten. With shards 1 and 3 of 4 given, missing
    // becomes "2, 4" and the message suggests --shard 2/4.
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
    // The map iterates by ascending shard number, so names given as 3, 1, 2 come out as 1, 2, 3.
    // The moved-from entries of readers are null afterwards; use ordered from here on.
    std::vector<std::string> ordered_names;
    std::vector<std::unique_ptr<TPartReader>> ordered;
    for (const auto& [index, i] : by_index) {
        ordered_names.push_back(names[i]);
        ordered.push_back(std::move(readers[i]));
    }

    // The first header's input names stand for all parts: PartMismatch compares the inputs'
    // checksums, not their names.
    std::vector<std::string> inputs;
    for (const auto& [name, checksum] : headers.front().Inputs)
        inputs.push_back(name);
    if (const std::string* input = InputAtOutput(output_file, inputs))
        return Refuse("-o " + output_file + " is the input " + *input +
                      ", which the merge reads again: write the output to another file");
    // Declared at function level because out may refer to its stream until the end.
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
        status = MergeSimulationParts(header, ordered_names, ordered, out, RunEntryWithShare);
    else if (header.Kind == "search")
        status = MergeSearchRound(header, ordered_names, ordered, out, output_file,
                                      RunEntryWithShare);
    else
        return Refuse(names.front() + ": a part of a \"" + header.Kind +
                      "\" run, which this version cannot merge");
    // A refusal, or a power simulation's error, leaves no output: the
    // temporary file goes with output_file_stream.
    if (status == ExitBadInput ||
        (header.Kind != "batch" && status != 0 && status != ExitAnotherRound))
        return status;
    // A batch with status 1 gets this far, so its output is kept, rows with errors included; other
    // kinds pass only with 0 or ExitAnotherRound. The flush brings out a failure of writes still
    // buffered, and must come before Commit puts the file in place.
    if (!out.flush())
        return Refuse(output_file.empty() ? "the output could not be written"
                                          : output_file_stream.AbandonFailed());
    // Clearing files leaves the readers in ordered with dangling streams, so nothing may read a
    // part after this.
    if (!output_file.empty()) {
        // The parts are closed before the rename, as Windows replaces no open file.
        files.clear();
        std::string error;
        if (!output_file_stream.Commit(error))
            return Refuse(error);
    }
    return status;
}
