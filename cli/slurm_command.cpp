/*
 * Turns a command that can run in shards into two bash scripts for Slurm, a job array that writes
 * one part per task and a job that merges the parts, and submits them on request. The command line
 * is divided into the options meant for the cluster and the rest, which is passed on to the
 * command. A search for the smallest n leaves this path once the shared directives are built and
 * goes to WriteSearchChain instead.
 */
#include "tarvelin_version.h"
#include "cli/help_width.h"
#include "cli/slurm_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"
#include "distributed/exit_status.h"
#include "distributed/search_chain.h"
#include "distributed/shard_choice.h"
#include "distributed/slurm_script.h"
#include "file_io/utf8_path.h"

namespace {

const std::string Prefix = "tarvelin-cli slurm: ";

// The commands a cluster runs in shards, as the catalogue's entries say how
// their runs split: the batch, "power" when an entry's runs split as a power
// simulation (power ENTRY ...), and each entry whose runs split as a study,
// by its name.
std::vector<std::string> ShardedCommands() {
    // "power" is listed once however many entries split that way, while a study entry is listed
    // under its own name.
    std::vector<std::string> commands = {"batch"};
    bool power = false;
    for (const TAnalysisEntry& entry : AnalysisCatalogue())
        power = power || entry.Split == TRunSplit::Power;
    if (power)
        commands.push_back("power");
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        if (entry.Split == TRunSplit::Study)
            commands.push_back(entry.Name);
    }
    return commands;
}

// The commands as a list in words: "batch, power or study".
std::string CommandList(const std::vector<std::string>& commands) {
    std::string list;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0)
            list += i + 1 == commands.size() ? " or " : ", ";
        list += commands[i];
    }
    return list;
}

int Usage(const std::string& message) {
    std::cerr << Prefix << message << "\nRun tarvelin-cli slurm --help for more information.\n";
    return ExitBadInput;
}

const char* const Help =
    "Runs a batch, a power simulation or a simulation study as a Slurm job array:\n"
    "  tarvelin-cli slurm batch|power|study ARGS... --tasks N -o OUT [--partition P]\n"
    "                     [--time T] [--mem M] [--cpus-per-task C] [--job-name NAME] [--submit]\n"
    "ARGS are those of tarvelin-cli batch, tarvelin-cli power or tarvelin-cli study.\n"
    "Writes OUT.array.sh, a job array of N tasks each running the command with --shard slurm\n"
    "into OUT.parts/part-TASK, and OUT.merge.sh, which runs tarvelin-cli merge on the parts\n"
    "and writes OUT, the same bytes as the command run on one machine.\n"
    "  --tasks N          tasks of the array, the shards (1 to 100000)\n"
    "  -o OUT             the merged result; the scripts, parts and logs go beside it\n"
    "  --partition P      sbatch's partition (default: the cluster's)\n"
    "  --time T           each task's time limit, as sbatch reads it (e.g. 30, 2:00:00)\n"
    "  --mem M            each task's memory, as sbatch reads it (e.g. 2G)\n"
    "  --cpus-per-task C  cores of each task; add -j C to ARGS to use them\n"
    "  --job-name NAME    the jobs' name (default tarvelin-batch, -power or -study)\n"
    "  --submit           submit the array and the merge (after every task, however it\n"
    "                     ended) with sbatch and print the job ids\n"
    "The search for the smallest n (power ... --power P) goes by rounds, one n each:\n"
    "OUT.array.sh ROUND and OUT.merge.sh ROUND; each round's merge submits the next\n"
    "round's array and merge until the search ends and writes OUT. --submit submits\n"
    "round 1; OUT.merge.log logs every round's jobs.\n";

// An sbatch option's value: one line, no quote that could end the directive.
bool PlainValue(const std::string& value) {
    // The directives carry the value without quotes, so a blank would split it. An empty value
    // fails as well, but RunSlurmCommand skips options that are empty before it asks.
    return !value.empty() && value.find_first_of("\n\r\"' \t") == std::string::npos;
}

} // namespace

int RunSlurmCommand(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << FitHelpWidth(Help);
        return ExitBadInput;
    }
    // Looks at the words up to the first "--"; after it, --help is a value of the command.
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            std::cout << FitHelpWidth(Help);
            return 0;
        }
        if (arg == "--version" || arg == "-V") {
            std::cout << "tarvelin-cli " << TARVELIN_VERSION << '\n';
            return 0;
        }
    }
    const std::string command = args[0];
    const std::vector<std::string> commands = ShardedCommands();
    // The command has to be the first word, so the options of the array cannot stand before it.
    if (std::find(commands.begin(), commands.end(), command) == commands.end())
        return Usage("the command to run on the cluster is " + CommandList(commands) + ", not \"" +
                     command + "\"");

    std::string tasks_text, output, partition, time, memory, cpus, name;
    bool submit = false;
    bool search = false; // the search for the smallest n: a chain of rounds
    std::vector<std::string> rest = {command};
    bool values = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Stays true once "--" is seen. From then on word is empty and matches no option, so the
        // remaining words, the separator included, go to rest unchanged.
        values = values || arg == "--";
        const std::string word = values ? "" : arg.substr(0, arg.find('='));
        // In "--tasks=8" word is "--tasks", shorter than the argument, so the value is the text
        // after the "=". Without "=" the two are equally long and the value is the next argument,
        // whatever it looks like. An option given twice keeps its last value.
        const bool inline_value = word.size() < arg.size();
        std::string* target = nullptr;
        if (word == "--tasks")
            target = &tasks_text;
        else if (word == "-o" || word == "--output")
            target = &output;
        else if (word == "--partition")
            target = &partition;
        else if (word == "--time")
            target = &time;
        else if (word == "--mem")
            target = &memory;
        else if (word == "--cpus-per-task")
            target = &cpus;
        else if (word == "--job-name")
            target = &name;
        if (target != nullptr) {
            if (inline_value) {
                *target = arg.substr(word.size() + 1);
            } else if (i + 1 < args.size()) {
                *target = args[++i];
            } else {
                return Usage(arg + " needs a value");
            }
            continue;
        }
        if (word == "--submit") {
            submit = true;
            continue;
        }
        if (word == "--shard")
            return Usage("the tasks choose their shards themselves (--shard slurm); leave "
                         "--shard out");
        // This only notes that a search is asked for; the word still goes to rest, as the command
        // needs it.
        search = search || (command == "power" && (word == "--power" || word == "--sample-size"));
        if (command == "batch" && arg == "-")
            return Usage("the tasks read the cases from a file, not from standard input");
        rest.push_back(arg);
    }
    std::int64_t tasks = 0;
    std::string error;
    TShardChoice check;
    if (tasks_text.empty())
        return Usage("give the number of tasks: --tasks N");
    // Borrows the shard parser for its range check: "8" is read as "1/8" and check.Count becomes
    // 8. Shard 1 exists for every valid number of tasks, so only the count can be at fault.
    if (!ParseShardChoice("1/" + tasks_text, nullptr, check, error))
        return Usage("--tasks takes a whole number from 1 to " + std::to_string(MaxShards) +
                     "; \"" + tasks_text + "\" is not");
    tasks = check.Count;
    if (output.empty())
        return Usage("give the merged result's file: -o OUT");
    for (const auto& [option, value] :
         {std::pair<const char*, const std::string*>{"--partition", &partition},
          {"--time", &time},
          {"--mem", &memory},
          {"--cpus-per-task", &cpus},
          {"--job-name", &name}}) {
        // Empty stands for not given, so "--time=" has the same effect as leaving the option out.
        if (value->empty())
            continue;
        if (!PlainValue(*value))
            return Usage(std::string(option) + " \"" + *value +
                         "\": a value without blanks or quotes");
    }
    if (name.empty())
        name = "tarvelin-" + command;

    namespace fs = std::filesystem;
    // Made absolute because the paths built from it are used by jobs and by sbatch, which need not
    // start in this folder.
    std::error_code code;
    const fs::path out_path = fs::absolute(PathFromUtf8(output), code);
    if (code)
        return Usage("cannot use " + output + ": " + code.message());
    const std::string base = Utf8FromPath(out_path);
    const std::string parts = base + ".parts";
    // A folder that already exists is no error. It has to be there before the array starts, since
    // Slurm does not create the folder of a log file and the tasks' logs go into it.
    fs::create_directories(PathFromUtf8(parts), code);
    if (code)
        return Usage("cannot make the folder " + parts + ": " + code.message());
    // The scripts change to this folder first, so relative file names in the command mean the same
    // in a job as they do here.
    const std::string workdir = Utf8FromPath(fs::current_path(code));
    const std::string program = ProgramPath();

    // Shared by the array and the merge. Memory and cores are added for the tasks alone, as the
    // merge does not do the runs.
    std::string directives = "#SBATCH --job-name=" + name + "\n";
    if (!partition.empty())
        directives += "#SBATCH --partition=" + partition + "\n";
    if (!time.empty())
        directives += "#SBATCH --time=" + time + "\n";

    if (search) {
        TSearchChain chain{tasks, base, parts, workdir, program, directives, "", rest, submit};
        if (!memory.empty())
            chain.TaskDirectives += "#SBATCH --mem=" + memory + "\n";
        if (!cpus.empty())
            chain.TaskDirectives += "#SBATCH --cpus-per-task=" + cpus + "\n";
        return WriteSearchChain(chain);
    }
    // sbatch stops reading directives at the first command of a script, so every #SBATCH line has
    // to come before "set -eu". Tasks are numbered from 0: 8 tasks give --array=0-7.
    std::string array = "#!/bin/bash\n"
                        "# Written by tarvelin-cli slurm: one shard of the command per task.\n" +
                        directives + "#SBATCH --array=0-" + std::to_string(tasks - 1) + "\n";
    if (!memory.empty())
        array += "#SBATCH --mem=" + memory + "\n";
    if (!cpus.empty())
        array += "#SBATCH --cpus-per-task=" + cpus + "\n";
    // Slurm replaces %a with the task's index, so each task has its own log.
    array += "#SBATCH --output=" + Quoted(parts + "/task-%a.log") + "\n";
    // With -e a failed cd ends the job instead of running the command in the wrong folder, and
    // exec makes the program's exit status that of the task.
    array += "set -eu\ncd " + Quoted(workdir) + "\nexec " + Quoted(program);
    // The shard's options go before the command's own "--", if it has one.
    std::string after;
    bool dashes = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // After "--" the shard's options would be read as values, so they go in before the first
        // one: "--n 16 -- 100" becomes "--n 16 --shard slurm -o PART -- 100". The task variable
        // stands outside Quoted, so that the shell fills it in when the task runs.
        if (rest[i] == "--" && !dashes) {
            dashes = true;
            array += " --shard slurm -o " + Quoted(parts) + "/part-\"$SLURM_ARRAY_TASK_ID\"";
        }
        array += " " + Quoted(rest[i]);
    }
    if (!dashes)
        array += " --shard slurm -o " + Quoted(parts) + "/part-\"$SLURM_ARRAY_TASK_ID\"";
    array += "\n";

    std::string merge = "#!/bin/bash\n"
                        "# Written by tarvelin-cli slurm: the parts of every task merged.\n" +
                        directives + "#SBATCH --output=" + Quoted(base + ".merge.log") + "\n" +
                        "set -eu\ncd " + Quoted(workdir) + "\nexec " + Quoted(program) + " merge";
    // Names the same files as the tasks write, part-0 up to part-(tasks - 1), in order of the task
    // index.
    for (std::int64_t task = 0; task < tasks; ++task)
        merge += " " + Quoted(parts + "/part-" + std::to_string(task));
    merge += " -o " + Quoted(base) + "\n";

    const std::string array_script = base + ".array.sh";
    const std::string merge_script = base + ".merge.sh";
    // The merge script is not written if the array script fails, and error then tells of the first
    // failure.
    if (!WriteScript(array_script, array, error) || !WriteScript(merge_script, merge, error)) {
        std::cerr << Prefix << error << '\n';
        return ExitBadInput;
    }
    // The printed commands do by hand what --submit does. sbatch --parsable may add a cluster name
    // after the job id, and ${array%%;*} cuts it off: "123;west" becomes 123. With afterany the
    // merge starts once all tasks have ended, failed ones too; with afterok one failed task would
    // keep it from ever starting.
    if (!submit) {
        std::cout << "Wrote " << array_script << " (" << tasks << " tasks) and " << merge_script
                  << ".\nSubmit them with:\n  array=$(sbatch --parsable " << Quoted(array_script)
                  << ")\n  sbatch --dependency=afterany:${array%%;*} " << Quoted(merge_script)
                  << "\n";
        return 0;
    }
#ifdef _WIN32
    std::cerr << Prefix << "--submit runs sbatch, which a Slurm cluster's login node has\n";
    return ExitBadInput;
#else
    // The array goes first because the merge's dependency needs its job id.
    const std::string array_id = SubmitJob(Quoted(array_script), error);
    if (array_id.empty()) {
        std::cerr << Prefix << error << '\n';
        return ExitBadInput;
    }
    const std::string merge_id =
        SubmitJob("--dependency=afterany:" + array_id + " " + Quoted(merge_script), error);
    // The array is already queued at this point and is not cancelled, so the message gives its id
    // for the user to act on.
    if (merge_id.empty()) {
        std::cerr << Prefix << error << " (the array, job " << array_id
                  << ", was submitted)\n";
        return ExitBadInput;
    }
    std::cout << "array job " << array_id << " (" << tasks << " tasks)\nmerge job " << merge_id
              << " (writes " << base << ")\n";
    return 0;
#endif
}
