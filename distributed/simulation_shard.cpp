/*
 * Runs one shard of a simulation into a part, and merges parts by running the same command again
 * on their summed tallies. Both directions call run_entry and differ in the share they hand it:
 * TShardTallyShare does runs and records them, TMergedTallyShare only looks them up. The table in
 * PartKinds holds what differs between power and study; a shard finds its row by the entry's
 * split, a merge by the kind named in the header.
 */
#include "distributed/simulation_shard.h"

#include <iostream>
#include <sstream>

#include "distributed/exit_status.h"
#include "distributed/simulation_part.h"
#include "tarvelin_version.h"

namespace {


// What sets the parts of one kind of simulation apart.
struct TPartKind {
    TRunSplit Split;
    std::string Kind;    // of the header
    std::string Command; // of the messages: "tarvelin-cli COMMAND: "
    std::string What;    // what its command is, for the merge's refusal
    std::string Missing; // before a simulation the parts do not hold
    // Used both to write and to read the tallies, so changing it for a kind makes its existing
    // parts unreadable.
    TTallyFields Fields;
    std::vector<std::string> InputOptions; // the options naming a file read
};

// The table is built once and lives as long as the program, so the pointers KindOf returns stay
// valid.
const std::vector<TPartKind>& PartKinds() {
    static const std::vector<TPartKind> kinds = {
        {TRunSplit::Power, "power", "power", "a power simulation", "simulation at ",
         TTallyFields::Rejections, PowerPartInputOptions()},
        {TRunSplit::Study,
         "study",
         "study",
         "a simulation study",
         "",
         TTallyFields::Full,
         {"--grid"}},
    };
    return kinds;
}

const TPartKind* KindOf(TRunSplit split) {
    for (const TPartKind& kind : PartKinds()) {
        if (kind.Split == split)
            return &kind;
    }
    return nullptr;
}

const TPartKind* KindOf(const std::string& name) {
    for (const TPartKind& kind : PartKinds()) {
        if (kind.Kind == name)
            return &kind;
    }
    return nullptr;
}

} // namespace

const std::vector<std::string>& PowerPartInputOptions() {
    static const std::vector<std::string> options = {"--correlations"};
    return options;
}

int RunSimulationShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                       const TShardChoice& choice, const std::string& output_file,
                       const TEntryRun& run_entry) {
    // The entry's split must have a row in PartKinds; for any other value KindOf gives a null
    // pointer.
    const TPartKind& kind = *KindOf(entry.Split);
    const std::string prefix = "tarvelin-cli " + kind.Command + ": ";
    TPartHeader header;
    header.Kind = kind.Kind;
    header.Version = TARVELIN_VERSION;
    header.Index = choice.Index;
    header.Count = choice.Count;
    // The threads do not change the result.
    header.Command = PartCommand(args);
    std::string input_error;
    // The checksums are taken before the simulation starts, so an unreadable input ends the
    // command before any run is done.
    if (!AddPartInputs(args, kind.InputOptions, header, input_error)) {
        std::cerr << prefix << input_error << '\n';
        return ExitBadInput;
    }
    TShardTallyShare share(choice);
    const auto run = [&] { return run_entry(entry, args, share, nullptr, kind.Command); };
    // Share is captured by reference and is still empty at this point; WriteShardPart calls run
    // first, which fills it. The number of tallies goes ahead of them because AddUpPartTallies
    // reads it to know how many follow.
    const auto body = [&](TPartWriter& writer) {
        writer.Number(static_cast<std::int64_t>(share.Tallies.size()));
        for (const TSimulationTally& tally : share.Tallies)
            WriteTally(writer, tally, kind.Fields);
    };
    return WriteShardPart(prefix, header, output_file, run, body);
}

bool IsSimulationPartKind(const std::string& kind) {
    return KindOf(kind) != nullptr;
}

int MergeSimulationParts(const TPartHeader& header, const std::vector<std::string>& names,
                         std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out,
                         const TEntryRun& run_entry) {
    const std::string prefix = "tarvelin-cli merge: ";
    // Callers must have checked the kind with IsSimulationPartKind, as an unknown name has no row.
    const TPartKind& kind = *KindOf(header.Kind);
    const TAnalysisEntry* entry =
        header.Command.empty() ? nullptr : FindAnalysis(header.Command.front());
    // The first word of the recorded command names the analysis. Its split must agree with the
    // kind, so a "study" part whose command is a power analysis is refused.
    if (entry == nullptr || entry->Split != kind.Split) {
        std::cerr << prefix << names.front() << ": its command is not " << kind.What << '\n';
        return ExitBadInput;
    }
    // The merge runs the command again: it reads the same files.
    std::string input_error;
    if (!CheckPartInputs(header, input_error)) {
        std::cerr << prefix << input_error << '\n';
        return ExitBadInput;
    }
    TMergedTallyShare merged;
    // The sums must be complete before the command runs, since it asks for them by name and number
    // of runs.
    if (!AddUpPartTallies(readers, names, header.Count, kind.Fields, merged.Tallies, prefix))
        return ExitBadInput;
    // The output is held back until every simulation was found in the parts.
    std::ostringstream report;
    const int status = run_entry(*entry, header.Command, merged, &report, kind.Command);
    if (!merged.Unknown.empty()) {
        std::cerr << prefix << names.front() << ": the parts hold no " << kind.Missing
                  << merged.Unknown << '\n';
        return ExitBadInput;
    }
    out << report.str();
    return status;
}
