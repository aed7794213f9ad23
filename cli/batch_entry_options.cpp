/*
 * Turns a catalogue entry into command-line options of the batch and the parsed options into the
 * plan every row shares. The entry's name is first picked from the raw arguments, because its
 * options must be registered before CLI11 parses. Add then binds each option to a member of the
 * object, the parse fills these members, and Build reads them, so the three steps have to come in
 * this order on one object. Build also records the command and the files read, from which the
 * header of a shard's part is made.
 */
#include "cli/batch_entry_options.h"

#include <cstring>

#include "batch/batch_case.h"
#include "catalogue/controls_memo.h"
#include "catalogue/group_checks.h"
#include "file_io/input_file.h"

// Scans the arguments before the real parse, in both spellings: "--analysis deficit" and
// "--analysis=deficit" give "deficit". The first match wins and "--" ends the search. A last
// "--analysis" without a name gives the empty string, the same as none given, and is left for the
// parser to judge.
std::string AnalysisArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--analysis" && i + 1 < argc)
            return argv[i + 1];
        if (arg.compare(0, 11, "--analysis=") == 0)
            return arg.substr(11);
    }
    return "";
}

// CLI11 keeps references to the members bound here and writes to them during the parse, so this
// object must outlive it.
void TBatchEntryOptions::Add(CLI::App& app) {
    // The dissociation's batch has its own options (--combined, the Option
    // column); only its values may be given once.
    const bool dissociation = entry_.Name == BatchAnalysis;
    for (const TCatalogueOption& option : entry_.Options) {
        if (dissociation)
            break;
        if (option.Role == TOptionRole::Threads)
            continue; // the batch's own -j/--threads
        if (option.Kind == TOptionKind::Flag) {
            app.add_flag("--" + option.Key, flags_[option.Key], option.Help);
            continue;
        }
        std::string value_name = option.ValueName;
        // A choice shows its values in place of a value name, joined as in "a|b|c".
        if (option.Kind == TOptionKind::Choice) {
            value_name.clear();
            for (const TOptionChoice& choice : option.Choices)
                value_name += (value_name.empty() ? "" : "|") + choice.Value;
        }
        app.add_option("--" + option.Key, option_texts_[option.Key],
                       option.Help + (option.Kind == TOptionKind::Choice
                                          ? " (default " + option.Default + ")"
                                          : std::string()))
            ->option_text(value_name);
    }
    for (const TCatalogueMatrix& matrix : entry_.Matrices)
        if (!dissociation)
            app.add_option("--" + matrix.Key, matrix_files_[matrix.Key],
                           "A CSV file of the " + matrix.Caption + " (" + matrix.Help +
                               "), the same for every row")
                ->option_text("FILE");
    if (TakesControlData(entry_) && !dissociation)
        app.add_option("--controls", controls_file_,
                       "A CSV file of the controls' raw scores with a header line; their "
                       "summaries replace the control values of every row")
            ->option_text("FILE");
    // --task and --tasks fill the same columns_; an entry has one column count, so at most one of
    // them is registered.
    if (entry_.ControlColumnCount == 1 && !dissociation)
        app.add_option("--task", columns_, "The column of --controls that holds the task")
            ->expected(1)
            ->option_text("COLUMN");
    if (entry_.ControlColumnCount == 2 && !dissociation)
        app.add_option("--tasks", columns_, "The columns of --controls that hold tasks X and Y")
            ->expected(2)
            ->option_text("COLUMN_X COLUMN_Y");
    // Each --value takes exactly one text, and repeats are collected. Without the limit, a list
    // option could swallow the FILE that follows, as in "--value ControlN=28 patients.csv".
    app.add_option("--value", values_,
                   "A value the same for every row instead of a column of FILE, e.g. "
                   "ControlMean=100 (repeat for each)")
        ->option_text("NAME=TEXT")
        ->type_size(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// Needs app already parsed. On false, error holds the message and plan, command and files may be
// partly filled, so the caller must not go on with them.
bool TBatchEntryOptions::Build(const CLI::App& app, TBatchPlan& plan,
                               std::vector<std::string>& command, std::vector<std::string>& files,
                               std::string& error) {
    plan.Entry = &entry_;
    TAnalysisRequest& given = plan.Given;
    command.push_back("--analysis");
    command.push_back(entry_.Name);
    // The options skipped here must be those Add skips: count() throws for a name that was not
    // registered. Only options actually given are recorded, and in catalogue order, so the order
    // in which they were typed does not change the command.
    for (const TCatalogueOption& option : entry_.Options) {
        if (entry_.Name == BatchAnalysis) {
            break;
        } else if (option.Role == TOptionRole::Threads) {
            continue; // the batch's own -j/--threads
        } else if (option.Kind == TOptionKind::Flag) {
            if (flags_[option.Key]) {
                given.OptionTexts[option.Key] = "true";
                command.push_back("--" + option.Key);
            }
        } else if (app.count("--" + option.Key) > 0) {
            given.OptionTexts[option.Key] = option_texts_[option.Key];
            command.push_back("--" + option.Key);
            command.push_back(option_texts_[option.Key]);
        }
    }
    for (const TCatalogueMatrix& matrix : entry_.Matrices) {
        // An empty path means the matrix was not given.
        const std::string& path = matrix_files_[matrix.Key];
        if (path.empty())
            continue;
        // The text is read once here and kept in the request, so the rows need not open the file
        // again.
        if (!ReadInputFile(path, EInputKind::Matrix, given.MatrixTexts[matrix.Key], error))
            return false;
        given.MatrixNames[matrix.Key] = path;
        command.push_back("--" + matrix.Key);
        command.push_back(path);
        files.push_back(path);
    }
    const bool use_controls = !controls_file_.empty();
    // True when just one of the two was given: a controls file without its columns, or columns
    // without a file.
    if (entry_.ControlColumnCount > 0 && use_controls != !columns_.empty()) {
        error = std::string(use_controls ? "--controls needs the task column"
                                         : "the task column needs --controls") +
                (entry_.ControlColumnCount == 1 ? " (--task COLUMN)" : " (--tasks X Y)");
        return false;
    }
    if (use_controls) {
        // Summarized once for every row: the rows' requests share the file
        // and its summaries. A file is read as a stream again for another
        // set of columns; a named pipe, which reads once, is held whole.
        auto input = std::make_shared<TBoundedInput>();
        // Opening the file here reports an unreadable one before any row runs, and tells a regular
        // file from a pipe.
        if (!OpenInputFile(controls_file_, EInputKind::Controls, *input, error))
            return false;
        if (input->IsRegularFile()) {
            // This first stream is dropped; the memo opens a new one whenever it calls the
            // function below. The path is captured by value because the memo keeps the function
            // after this call has returned.
            input.reset();
            const std::string path = controls_file_;
            given.ControlsMemo = std::make_shared<TControlsMemo>([path]() {
                auto reopened = std::make_shared<TBoundedInput>();
                std::string ignored;
                // Opened once already: a file that has gone since reads as
                // empty, and the summary says so.
                OpenInputFile(path, EInputKind::Controls, *reopened, ignored);
                // The returned pointer points at the stream but shares ownership of the whole
                // input, so the input lives as long as the stream is in use.
                return std::shared_ptr<std::istream>(reopened, &reopened->Stream());
            });
        } else {
            std::string text;
            // Reads from the buffer directly: istream's own read would catch an exception from the
            // source and merely set a state bit, and a failed read would then look like the end of
            // the data.
            std::streambuf& source = *input->Stream().rdbuf();
            char block[65536];
            try {
                for (std::streamsize got; (got = source.sgetn(block, sizeof block)) > 0;)
                    text.append(block, static_cast<std::size_t>(got));
            } catch (const std::exception& e) {
                // The input's own message is preferred; the exception's text stands in when there
                // is none.
                error = input->Error().empty() ? std::string(e.what()) : input->Error();
                return false;
            }
            given.ControlsMemo = std::make_shared<TControlsMemo>(std::move(text));
        }
        given.UseControls = true;
        given.ControlsName = controls_file_;
        given.ControlColumns = columns_;
        command.push_back("--controls");
        command.push_back(controls_file_);
        for (const std::string& column : columns_)
            command.push_back(column);
        files.push_back(controls_file_);
    }
    for (const std::string& text : values_) {
        std::string name, value;
        if (!ReadGivenValue(plan, text, name, value, error))
            return false;
        // emplace leaves the first value in place and reports the duplicate, so a name given twice
        // is refused even when both values agree.
        if (!plan.Values.emplace(name, value).second) {
            error = "--value " + name + " is given more than once";
            return false;
        }
    }
    for (const auto& [name, value] : plan.Values) {
        command.push_back("--value");
        command.push_back(name + "=" + value);
    }
    return true;
}

// Builds one line for each entry a batch runs, from the catalogue itself, so a new entry or field
// appears in the help without a change here.
std::string BatchColumnsHelp() {
    std::string help =
        "Columns with --analysis NAME: the entry's values by name; a repeated group's values "
        "by the group, its number from 1 and the value (Predictor1Value); any of them may "
        "instead be given once with --value NAME=TEXT. With --controls, the values the "
        "controls give are left out and TaskNColumn (PredictorNColumn, CovariateNColumn) "
        "names a group's column of the controls file. Optionally Id.\n";
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        if (!BatchRunsEntry(entry))
            continue;
        std::string names;
        for (const TCatalogueField& field : entry.Fields)
            names += (names.empty() ? "" : ", ") + field.Key;
        // Index 0 names the first group, which the columns number 1; the dots stand for the
        // further groups, as in "Predictor1Value...".
        for (const TCatalogueGroup& group : entry.Groups)
            for (const TCatalogueField& field : group.Fields)
                names += (names.empty() ? "" : ", ") + GroupColumnName(group, 0, field.Key) + "...";
        help += "  " + entry.Name + ": " + names + "\n";
    }
    return help;
}
