#include "cli/study_part.h"

#include <iostream>
#include <sstream>

#include "catalogue/run_shares.h"
#include "cli/batch_output_file.h"
#include "cli/catalogue_command.h"
#include "cli/file_checksum.h"
#include "cli/power_part.h"
#include "tarvelin_version.h"

namespace {

constexpr int ExitBadInput = 2;
const std::string Prefix = "tarvelin-cli study: ";

// The runs from first on by step below runs.
std::int64_t OwnRuns(std::int64_t runs, std::int64_t first, std::int64_t step) {
    return first < runs ? (runs - first + step - 1) / step : 0;
}

struct TConditionTally {
    std::string Name;
    std::int64_t Runs = 0; // the condition's runs in all
    TRunTally Tally;       // of the shard's runs (a merge: of every run)
};

// A shard: tallies its own runs and keeps the tallies.
class TStudyShardShare : public TRunShare {
public:
    explicit TStudyShardShare(const TShardChoice& choice) : choice_(choice) {}
    std::int64_t CountYes(const std::string& simulation, std::int64_t,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override {
        throw EArgumentError("A study's shard tallies its runs; " + simulation +
                             " counts yes alone.");
    }
    TRunTally
    Tally(const std::string& simulation, std::int64_t runs,
          const std::function<TRunTally(std::int64_t, std::int64_t)>& tally_runs) override {
        TConditionTally tally;
        tally.Name = simulation;
        tally.Runs = runs;
        tally.Tally = tally_runs(choice_.Index - 1, choice_.Count);
        Tallies.push_back(tally);
        return tally.Tally;
    }
    std::vector<TConditionTally> Tallies;

private:
    TShardChoice choice_;
};

// A merge: the tallies of every shard added up; runs nothing.
class TMergedStudyShare : public TRunShare {
public:
    std::int64_t CountYes(const std::string& simulation, std::int64_t runs,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&) override {
        Unknown = simulation + " with " + std::to_string(runs) + " runs";
        return 0;
    }
    TRunTally Tally(const std::string& simulation, std::int64_t runs,
                    const std::function<TRunTally(std::int64_t, std::int64_t)>&) override {
        for (const TConditionTally& tally : Tallies) {
            if (tally.Name == simulation && tally.Runs == runs)
                return tally.Tally;
        }
        Unknown = simulation + " with " + std::to_string(runs) + " runs";
        TRunTally none;
        none.Runs = runs;
        return none;
    }
    std::vector<TConditionTally> Tallies;
    std::string Unknown; // a condition the parts do not hold; the result is void
};

int RunWithArgs(const TAnalysisEntry& entry, std::vector<std::string> args,
                const TCommandShare& share) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return RunCatalogueCommand(entry, static_cast<int>(args.size()), argv.data(), "study", share);
}

// The grid file the command reads, "" when none is named.
std::string GridPath(const std::vector<std::string>& args) {
    std::string path;
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--grid" && i + 1 < args.size())
            path = args[i + 1];
        else if (args[i].rfind("--grid=", 0) == 0)
            path = args[i].substr(7);
    }
    return path;
}

} // namespace

int RunStudyShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                  const TShardChoice& choice, const std::string& output_file) {
    TPartHeader header;
    header.Kind = "study";
    header.Version = TARVELIN_VERSION;
    header.Index = choice.Index;
    header.Count = choice.Count;
    // The threads do not change the result, as with a power simulation.
    header.Command = PowerPartCommand(args);
    const std::string grid = GridPath(args);
    if (!grid.empty()) {
        std::string checksum, error;
        if (!FileChecksum(grid, checksum, error)) {
            std::cerr << Prefix << error << '\n';
            return ExitBadInput;
        }
        header.Inputs.emplace_back(grid, checksum);
    }

    TBatchOutputFile file;
    if (!output_file.empty()) {
        std::string error;
        if (!file.Open(output_file, error)) {
            std::cerr << Prefix << "cannot write " << output_file << ": " << error << '\n';
            return ExitBadInput;
        }
    }
    TStudyShardShare share(choice);
    TCommandShare command_share;
    command_share.Share = &share;
    command_share.Out = nullptr;
    const int status = RunWithArgs(entry, args, command_share);
    if (status != 0)
        return status;

    std::ostream& out = output_file.empty() ? std::cout : file.Stream();
    TPartWriter writer(out);
    writer.Header(header);
    writer.Number(static_cast<std::int64_t>(share.Tallies.size()));
    for (const TConditionTally& tally : share.Tallies) {
        writer.Field(tally.Name);
        writer.Number(tally.Runs);
        writer.Number(tally.Tally.Runs);
        writer.Number(tally.Tally.Rejected);
        writer.Number(tally.Tally.WithInterval);
        writer.Number(tally.Tally.Covered);
        writer.Field(tally.Tally.PSum.Hex());
    }
    writer.Field("end");
    std::string error;
    if (!out.flush() || (!output_file.empty() && !file.Commit(error))) {
        std::cerr << Prefix << "the part could not be written"
                  << (output_file.empty() ? std::string() : " (" + output_file + ")") << '\n';
        return ExitBadInput;
    }
    return 0;
}

int MergeStudyParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out) {
    const std::string prefix = "tarvelin-cli merge: ";
    const TAnalysisEntry* entry =
        header.Command.empty() ? nullptr : FindAnalysis(header.Command.front());
    if (entry == nullptr || entry->Name != "study") {
        std::cerr << prefix << names.front() << ": its command is not a simulation study\n";
        return ExitBadInput;
    }
    // The merge runs the command again: it reads the same grid.
    for (const auto& [path, checksum] : header.Inputs) {
        std::string now, error;
        if (!FileChecksum(path, now, error)) {
            std::cerr << prefix << "the run's input is needed again to write its report: " << error
                      << '\n';
            return ExitBadInput;
        }
        if (now != checksum) {
            std::cerr << prefix << path << " has changed since the shards read it\n";
            return ExitBadInput;
        }
    }
    TMergedStudyShare merged;
    for (std::size_t part = 0; part < readers.size(); ++part) {
        try {
            TPartReader& reader = *readers[part];
            const std::int64_t conditions = reader.Number();
            if (conditions < 0 || conditions > 1'000'000)
                throw EPartFileError("it is damaged (a count out of range)");
            for (std::int64_t c = 0; c < conditions; ++c) {
                TConditionTally tally;
                tally.Name = reader.Field();
                tally.Runs = reader.Number();
                TRunTally& t = tally.Tally;
                t.Runs = reader.Number();
                t.Rejected = reader.Number();
                t.WithInterval = reader.Number();
                t.Covered = reader.Number();
                if (!TExactFixedSum::FromHex(reader.Field(), t.PSum))
                    throw EPartFileError("it is damaged (a sum of p is not 32 hexadecimal "
                                         "digits)");
                const auto index = static_cast<std::int64_t>(part);
                if (tally.Runs < 0 || t.Runs != OwnRuns(tally.Runs, index, header.Count) ||
                    t.Rejected < 0 || t.Rejected > t.Runs || t.WithInterval < 0 ||
                    t.WithInterval > t.Runs || t.Covered < 0 || t.Covered > t.WithInterval ||
                    t.PSum.Value() > static_cast<long double>(t.Runs))
                    throw EPartFileError("it is damaged (its tallies do not fit its shard)");
                const auto at = static_cast<std::size_t>(c);
                if (part == 0) {
                    merged.Tallies.push_back(tally);
                } else if (at >= merged.Tallies.size() || merged.Tallies[at].Name != tally.Name ||
                           merged.Tallies[at].Runs != tally.Runs) {
                    throw EPartFileError("its conditions differ from those of " + names.front());
                } else {
                    merged.Tallies[at].Tally.Add(t);
                }
            }
            if (part > 0 && static_cast<std::size_t>(conditions) != merged.Tallies.size())
                throw EPartFileError("its conditions differ from those of " + names.front());
            reader.Expect("end");
        } catch (const EPartFileError& e) {
            std::cerr << prefix << names[part] << ": " << e.what() << '\n';
            return ExitBadInput;
        }
    }
    // The output is held back until every condition was found in the parts.
    std::ostringstream report;
    TCommandShare share;
    share.Share = &merged;
    share.Out = &report;
    const int status = RunWithArgs(*entry, header.Command, share);
    if (!merged.Unknown.empty()) {
        std::cerr << prefix << names.front() << ": the parts hold no " << merged.Unknown << '\n';
        return ExitBadInput;
    }
    out << report.str();
    return status;
}
