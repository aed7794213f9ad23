#include "cli/power_part.h"

#include <iostream>
#include <sstream>

#include "cli/batch_output_file.h"
#include "cli/catalogue_command.h"
#include "cli/file_checksum.h"
#include "tarvelin_version.h"

namespace {

constexpr int ExitBadInput = 2;
const std::string Prefix = "tarvelin-cli power: ";

// The runs from first on by step below runs.
std::int64_t OwnRuns(std::int64_t runs, std::int64_t first, std::int64_t step) {
    return first < runs ? (runs - first + step - 1) / step : 0;
}

struct TSimulationCount {
    std::string Name;
    std::int64_t Runs = 0;
    std::int64_t Done = 0; // runs done by the shard
    std::int64_t Yes = 0;
};

// A shard: does its own runs and keeps their counts.
class TShardRunShare : public TRunShare {
public:
    explicit TShardRunShare(const TShardChoice& choice) : choice_(choice) {}
    std::int64_t CountYes(const std::string& simulation, std::int64_t runs,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&
                              count_runs) override {
        TSimulationCount count;
        count.Name = simulation;
        count.Runs = runs;
        count.Done = OwnRuns(runs, choice_.Index - 1, choice_.Count);
        count.Yes = count_runs(choice_.Index - 1, choice_.Count);
        Counts.push_back(count);
        return count.Yes;
    }
    std::vector<TSimulationCount> Counts;

private:
    TShardChoice choice_;
};

// A merge: the counts of every shard added up; runs nothing.
class TMergedRunShare : public TRunShare {
public:
    std::int64_t CountYes(const std::string& simulation, std::int64_t runs,
                          const std::function<std::int64_t(std::int64_t, std::int64_t)>&)
        override {
        for (const TSimulationCount& count : Counts) {
            if (count.Name == simulation && count.Runs == runs)
                return count.Yes;
        }
        Unknown = simulation + " with " + std::to_string(runs) + " runs";
        return 0;
    }
    std::vector<TSimulationCount> Counts;
    std::string Unknown; // a simulation the parts do not hold; its result is void
};

} // namespace

int RunPowerWithShare(const TAnalysisEntry& entry, std::vector<std::string> args,
                      const TCommandShare& share) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return RunCatalogueCommand(entry, static_cast<int>(args.size()), argv.data(), "power", share);
}

bool AddPowerPartInputs(const std::vector<std::string>& args, TPartHeader& header,
                        std::string& error) {
    for (std::size_t i = 0; i + 1 < args.size() && args[i] != "--"; ++i) {
        std::string path;
        if (args[i] == "--correlations")
            path = args[i + 1];
        else if (args[i].rfind("--correlations=", 0) == 0)
            path = args[i].substr(15);
        if (path.empty())
            continue;
        std::string checksum;
        if (!FileChecksum(path, checksum, error))
            return false;
        header.Inputs.emplace_back(path, checksum);
    }
    return true;
}

bool CheckPowerPartInputs(const TPartHeader& header, std::string& error) {
    for (const auto& [path, checksum] : header.Inputs) {
        std::string now;
        if (!FileChecksum(path, now, error)) {
            error = "the run's input is needed again to write its report: " + error;
            return false;
        }
        if (now != checksum) {
            error = path + " has changed since the shards read it";
            return false;
        }
    }
    return true;
}

std::vector<std::string> PowerPartCommand(const std::vector<std::string>& args) {
    std::vector<std::string> command;
    bool values = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        values = values || args[i] == "--";
        if (!values && args[i] == "--threads") {
            ++i;
            continue;
        }
        if (!values && args[i].rfind("--threads=", 0) == 0)
            continue;
        command.push_back(args[i]);
    }
    return command;
}

int RunPowerShard(const TAnalysisEntry& entry, const std::vector<std::string>& args,
                  const TShardChoice& choice, const std::string& output_file) {
    TPartHeader header;
    header.Kind = "power";
    header.Version = TARVELIN_VERSION;
    header.Index = choice.Index;
    header.Count = choice.Count;
    header.Command = PowerPartCommand(args);
    // The files the command reads: the matrices.
    std::string input_error;
    if (!AddPowerPartInputs(args, header, input_error)) {
        std::cerr << Prefix << input_error << '\n';
        return ExitBadInput;
    }

    TBatchOutputFile file;
    if (!output_file.empty()) {
        std::string error;
        if (!file.Open(output_file, error)) {
            std::cerr << Prefix << "cannot write " << output_file << ": " << error << '\n';
            return ExitBadInput;
        }
    }
    TShardRunShare share(choice);
    TCommandShare command_share;
    command_share.Share = &share;
    command_share.Out = nullptr;
    const int status = RunPowerWithShare(entry, args, command_share);
    if (status != 0)
        return status;

    std::ostream& out = output_file.empty() ? std::cout : file.Stream();
    TPartWriter writer(out);
    writer.Header(header);
    writer.Number(static_cast<std::int64_t>(share.Counts.size()));
    for (const TSimulationCount& count : share.Counts) {
        writer.Field(count.Name);
        writer.Number(count.Runs);
        writer.Number(count.Done);
        writer.Number(count.Yes);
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

int MergePowerParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out) {
    const std::string prefix = "tarvelin-cli merge: ";
    const TAnalysisEntry* entry =
        header.Command.empty() ? nullptr : FindAnalysis(header.Command.front());
    if (entry == nullptr || (entry->Name != "power-deficit" && entry->Name != "power-difference")) {
        std::cerr << prefix << names.front() << ": its command is not a power simulation\n";
        return ExitBadInput;
    }
    // The merge runs the command again: it reads the same files.
    std::string input_error;
    if (!CheckPowerPartInputs(header, input_error)) {
        std::cerr << prefix << input_error << '\n';
        return ExitBadInput;
    }
    TMergedRunShare merged;
    for (std::size_t part = 0; part < readers.size(); ++part) {
        try {
            TPartReader& reader = *readers[part];
            const std::int64_t simulations = reader.Number();
            if (simulations < 0 || simulations > 1'000'000)
                throw EPartFileError("it is damaged (a count out of range)");
            for (std::int64_t s = 0; s < simulations; ++s) {
                TSimulationCount count;
                count.Name = reader.Field();
                count.Runs = reader.Number();
                count.Done = reader.Number();
                count.Yes = reader.Number();
                const auto index = static_cast<std::int64_t>(part);
                if (count.Runs < 0 || count.Done != OwnRuns(count.Runs, index, header.Count) ||
                    count.Yes < 0 || count.Yes > count.Done)
                    throw EPartFileError("it is damaged (its counts do not fit its shard)");
                if (part == 0) {
                    merged.Counts.push_back(count);
                } else if (static_cast<std::size_t>(s) >= merged.Counts.size() ||
                           merged.Counts[static_cast<std::size_t>(s)].Name != count.Name ||
                           merged.Counts[static_cast<std::size_t>(s)].Runs != count.Runs) {
                    throw EPartFileError("its simulations differ from those of " +
                                         names.front());
                } else {
                    merged.Counts[static_cast<std::size_t>(s)].Yes += count.Yes;
                }
            }
            if (part > 0 && static_cast<std::size_t>(simulations) != merged.Counts.size())
                throw EPartFileError("its simulations differ from those of " + names.front());
            reader.Expect("end");
        } catch (const EPartFileError& e) {
            std::cerr << prefix << names[part] << ": " << e.what() << '\n';
            return ExitBadInput;
        }
    }
    // The report is held back until every simulation was found in the parts.
    std::ostringstream report;
    TCommandShare share;
    share.Share = &merged;
    share.Out = &report;
    const int status = RunPowerWithShare(*entry, header.Command, share);
    if (!merged.Unknown.empty()) {
        std::cerr << prefix << names.front() << ": the parts hold no simulation at "
                  << merged.Unknown << '\n';
        return ExitBadInput;
    }
    out << report.str();
    return status;
}
