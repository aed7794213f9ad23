// A catalogue entry as a subcommand: the arguments are split into options
// and values (so that negative numbers are values), read by CLI11, checked and
// run by the catalogue, and printed as the report or as JSON.
#include "catalogue_command.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/command_words.h"
#include "catalogue/group_checks.h"
#include "cli/help_width.h"
#include "distributed/exit_status.h"
#include "file_io/input_file.h"
#include "cli/parse_error_words.h"
#include "file_io/report_line_ends.h"
#include "input_checks/input_checks.h"
#include "option_split.h"
#include "progress_bar.h"
#include "catalogue/result_json.h"
#include "table_csv.h"
#include "tarvelin_version.h"

namespace {


// A message for the terminal after the command's prefix; each carriage
// return (a line break in the desktop's message boxes) becomes a newline.
void PrintMessage(const std::string& prefix, const std::string& message) {
    std::string text = message;
    for (char& c : text) {
        if (c == '\r') {
            c = '\n';
        }
    }
    // The newline is added here, so a message is passed without a final one. Standard error keeps
    // messages out of a report or JSON that is piped from standard output.
    std::cerr << prefix << text << '\n';
}

// The entry's prior option, which also takes its old spelling as a flag
// (--standard-prior: the prior standard); null when it has none.
const TCatalogueOption* PriorOption(const TAnalysisEntry& entry) {
    for (const TCatalogueOption& option : entry.Options) {
        if (option.Role == TOptionRole::Prior) {
            return &option;
        }
    }
    return nullptr;
}

// The fields of a group typed on the command line: with raw control data
// those the controls file does not give.
std::vector<const TCatalogueField*> TypedFields(const TCatalogueGroup& group, bool from_controls) {
    // The pointers lead into group.Fields, so they hold only as long as the entry itself does.
    std::vector<const TCatalogueField*> fields;
    for (const TCatalogueField& field : group.Fields) {
        if (!(from_controls && field.FromControls)) {
            fields.push_back(&field);
        }
    }
    return fields;
}

// A group takes its column of the controls file when some of its fields are
// summaries of raw control data.
bool GroupHasColumn(const TAnalysisEntry& entry, const TCatalogueGroup& group) {
    // For a group of MEAN SD SCORE whose mean and SD come from the controls, one field of three is
    // left to type; 1 < 3, so the group has a column. If no field comes from the controls the
    // sizes are equal and there is no column option.
    return TakesControlData(entry) && TypedFields(group, true).size() < group.Fields.size();
}

// The number of values that follow each option word (CommandWords).
std::map<std::string, int> OptionArity(const TAnalysisEntry& entry) {
    std::map<std::string, int> arity;
    for (const TCommandWord& word : CommandWords(entry)) {
        arity[word.Name] = word.Arity;
        if (!word.Short.empty()) {
            arity[word.Short] = word.Arity;
        }
    }
    return arity;
}

// The formats the entry prints: the report, JSON, and CSV for an entry with
// a table (--format).
std::vector<std::string> FormatChoices(const TAnalysisEntry& entry) {
    for (const TCommandWord& word : CommandWords(entry)) {
        if (word.Name == "--format") {
            return word.Values;
        }
    }
    return {};
}

std::string FormatChoicesText(const TAnalysisEntry& entry) {
    std::string text;
    for (const std::string& choice : FormatChoices(entry)) {
        text += (text.empty() ? "" : "|") + choice;
    }
    return text;
}

// CLI11's usage line with the values after the options: the values are read
// apart from CLI11 (see SplitOptionsAndValues).
class TUsageFormatter : public TFittedFormatter {
public:
    explicit TUsageFormatter(std::string values) : Values(std::move(values)) {}
    // Puts the values at the end of the usage text but before its trailing newlines, so the blank
    // space that CLI11 leaves after the line is kept. If the text were nothing but newlines, end
    // would be npos, end + 1 would wrap to 0, and the values would come first.
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        const std::size_t end = usage.find_last_not_of('\n');
        return usage.substr(0, end + 1) + " " + Values + usage.substr(end + 1);
    }

private:
    std::string Values;
};

// When the option applies, from its conditions: "only with --bayesian",
// "only without --sample-size", "only when --test is bsdt", "only when
// --test is not udt".
std::string ConditionHelp(const TAnalysisEntry& entry, const TCatalogueOption& option) {
    std::string help;
    // Lets a run of conditions on one key share its opening words: two negated conditions on
    // --test give "only when --test is not udt and not bsdt". This works only for conditions that
    // follow each other directly.
    std::string previous_key;
    for (const TOptionCondition& condition : option.OnlyWhen) {
        // A condition holds just the key of another option, so the entry is searched to learn
        // whether that option is a flag. A key that is not found is worded as an option with a
        // value.
        bool flag = false;
        for (const TCatalogueOption& other : entry.Options) {
            if (other.Key == condition.Key) {
                flag = other.Kind == TOptionKind::Flag;
            }
        }
        std::string part;
        if (flag) {
            // Negate turns the sense round: "true" gives "with", "true" negated gives "without",
            // and "false" negated gives "with" again.
            const bool on = (condition.Value == "true") != condition.Negate;
            part = (on ? "with --" : "without --") + condition.Key;
        } else if (condition.Key == previous_key) {
            part = (condition.Negate ? "not " : "") + condition.Value;
        } else {
            part = "when --" + condition.Key + " is " + (condition.Negate ? "not " : "") +
                   condition.Value;
        }
        previous_key = condition.Key;
        help += (help.empty() ? "; only " : " and ") + part;
    }
    return help;
}

std::string OptionHelp(const TAnalysisEntry& entry, const TCatalogueOption& option) {
    std::string help = option.Help;
    if (option.Kind == TOptionKind::Choice) {
        help += " (default " + option.Default + ")";
    }
    return help + ConditionHelp(entry, option);
}

bool ReadFile(const std::string& prefix, const std::string& path, EInputKind kind,
              std::string& text) {
    std::string error;
    if (!ReadInputFile(path, kind, text, error)) {
        std::cerr << prefix << error << '\n';
        return false;
    }
    return true;
}

// Returns the exit status so that a caller can report and leave in one statement.
int Usage(const std::string& prefix, const std::string& message) {
    std::cerr << prefix << message << "\nRun with --help for more information.\n";
    return ExitBadInput;
}

// What the options of an entry's subcommand read, and what its help knows
// of its values.
struct TCommandOptions {
    std::map<std::string, std::string> OptionTexts;
    std::map<std::string, bool> Flags;
    bool StandardPrior = false;
    std::map<std::string, std::vector<std::string>> GroupTexts;
    std::map<std::string, std::vector<std::string>> GroupColumns;
    std::map<std::string, std::string> MatrixFiles;
    std::string Format; // --format, of which --json and --csv are short forms
    bool Json = false;
    bool Csv = false;
    std::string ControlsFile;
    std::vector<std::string> Columns;
    std::string Delimiter = "auto";
    std::string Decimal = "auto";
    std::size_t TypedWithoutControls = 0; // the values typed with --controls
};

// The subcommand's options, in the order the help shows them, its usage
// line and its help's footer.
void AddEntryOptions(CLI::App& app, const TAnalysisEntry& entry, const TCommandShare& share,
                     TCommandOptions& o) {
    std::map<std::string, std::string>& option_texts = o.OptionTexts;
    std::map<std::string, bool>& flags = o.Flags;
    for (const TCatalogueOption& option : entry.Options) {
        if (option.Kind == TOptionKind::Flag) {
            app.add_flag("--" + option.Key, flags[option.Key], OptionHelp(entry, option));
        } else {
            std::string value_name = option.ValueName;
            if (option.Kind == TOptionKind::Choice) {
                value_name.clear();
                for (const TOptionChoice& choice : option.Choices) {
                    value_name += (value_name.empty() ? "" : "|") + choice.Value;
                }
            }
            app.add_option((option.Role == TOptionRole::Threads ? "-j,--" : "--") + option.Key,
                           option_texts[option.Key], OptionHelp(entry, option))
                ->option_text(value_name);
        }
    }
    bool& standard_prior = o.StandardPrior;
    if (PriorOption(entry) != nullptr) {
        // The old spelling of --prior standard, read but not shown.
        app.add_flag("--standard-prior", standard_prior, "The same as --prior standard")
            ->group("");
    }
    std::map<std::string, std::vector<std::string>>& group_texts = o.GroupTexts;
    std::map<std::string, std::vector<std::string>>& group_columns = o.GroupColumns;
    for (const TCatalogueGroup& group : entry.Groups) {
        std::string usage;
        for (const TCatalogueField& field : group.Fields) {
            usage += (usage.empty() ? "" : " ") + field.Usage;
        }
        app.add_option("--" + group.Key, group_texts[group.Key], group.Help)
            ->type_size(static_cast<int>(group.Fields.size()))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->option_text(usage);
        if (GroupHasColumn(entry, group)) {
            std::string typed;
            for (const TCatalogueField* field : TypedFields(group, true)) {
                typed += " " + field->Usage;
            }
            app.add_option("--" + group.Key + "-column", group_columns[group.Key],
                           "With --controls: the " + group.Caption +
                               "'s column of the file and the patient's value (repeat for each)")
                ->type_size(1 + static_cast<int>(TypedFields(group, true).size()))
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                ->option_text("COLUMN" + typed);
        }
    }
    std::map<std::string, std::string>& matrix_files = o.MatrixFiles;
    for (const TCatalogueMatrix& matrix : entry.Matrices) {
        app.add_option("--" + matrix.Key, matrix_files[matrix.Key],
                       "A CSV file of the " + matrix.Caption + " (" + matrix.Help + ")")
            ->option_text("FILE");
    }
    app.add_option("--format", o.Format,
                   std::string("What to print: the report, the results as one JSON object") +
                       (entry.TableRows.empty() ? "" : ", or CSV, one row per " + entry.TableRows) +
                       " (default report)")
        ->check(CLI::IsMember(FormatChoices(entry)))
        ->option_text(FormatChoicesText(entry));
    bool& json = o.Json;
    app.add_flag("--json", json, "Print the results as one JSON object instead of the report");
    bool& csv = o.Csv;
    if (!entry.TableRows.empty()) {
        app.add_flag("--csv", csv,
                     "Print the results as CSV, one row per " + entry.TableRows +
                         ", instead of the report");
    }
    std::string& controls_file = o.ControlsFile;
    std::vector<std::string>& columns = o.Columns;
    if (TakesControlData(entry)) {
        app.add_option("--controls", controls_file,
                       "A CSV file of the controls' raw scores with a header line; their "
                       "summaries replace the typed control values")
            ->option_text("FILE");
    }
    if (entry.ControlColumnCount > 0) {
        if (entry.ControlColumnCount == 1) {
            app.add_option("--task", columns, "The column of --controls that holds the task")
                ->expected(1)
                ->option_text("COLUMN");
        } else {
            app.add_option("--tasks", columns, "The columns of --controls that hold tasks X and Y")
                ->expected(2)
                ->option_text("COLUMN_X COLUMN_Y");
        }
    }

    std::string& delimiter = o.Delimiter;
    std::string& decimal = o.Decimal;
    if (ReadsTableFiles(entry)) {
        for (const auto& [option, text] : {std::pair{TableDelimiterOption(), &delimiter},
                                           std::pair{TableDecimalOption(), &decimal}}) {
            std::vector<std::string> values;
            for (const TOptionChoice& choice : option.Choices) {
                values.push_back(choice.Value);
            }
            app.add_option("--" + option.Key, *text, option.Help + " (default auto)")
                ->check(CLI::IsMember(values))
                ->option_text(option.ValueName);
        }
    }

    std::string usage;
    std::string field_help;
    std::size_t& typed_without_controls = o.TypedWithoutControls;
    for (const TCatalogueField& field : entry.Fields) {
        usage += (usage.empty() ? "" : " ") + field.Usage;
        field_help +=
            "  " + field.Usage + ": " + field.Caption + " (" + field.Accepts + ")" +
            (field.FromControls && TakesControlData(entry) ? ", left out with --controls"
                                                                : "") +
            "\n";
        if (!field.FromControls) {
            ++typed_without_controls;
        }
    }
    app.formatter(std::make_shared<TUsageFormatter>(usage));
    app.footer("Values, in order:\n" + field_help +
               "\nExit status: 0 done, 1 error in the analysis, 2 bad value or usage.\n" +
               share.HelpNote + "\nExample:\n"
               "  tarvelin-cli " + entry.Example);
}

// Splits the arguments into options and values and parses the options;
// the exit status when the command ends here (--help, a usage error).
std::optional<int> ParseEntryArguments(CLI::App& app, const TAnalysisEntry& entry, int argc,
                                       char** argv, const std::string& prefix,
                                       TCommandOptions& o, std::vector<std::string>& values) {
    std::vector<std::string> options;
    std::string split_error;
    if (!SplitOptionsAndValues(argc, argv, OptionArity(entry), options, values, split_error)) {
        return Usage(prefix, split_error);
    }
    try {
        // CLI11 reads the options only, in reverse order; the values were
        // set apart above.
        app.parse(std::vector<std::string>(options.rbegin(), options.rend()));
    } catch (const CLI::Success& e) { // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Usage(prefix, ParseErrorWords(e));
    }
    // An option given with an empty value (--seed '') is no request for the
    // default: it is refused, as a value left out.
    for (const TCatalogueOption& option : entry.Options) {
        if (option.Kind != TOptionKind::Flag && app.count("--" + option.Key) > 0 &&
            o.OptionTexts[option.Key].find_first_not_of(" \t") == std::string::npos) {
            return Usage(prefix, "--" + option.Key + " was given no value; give " +
                                     (option.ValueName.empty() ? "one" : option.ValueName) +
                                     ", or leave the option out for its default");
        }
    }
    return std::nullopt;
}

// The request of the options and values read; the exit status when the
// command ends here (a usage error, a file that cannot be read).
std::optional<int> BuildEntryRequest(const CLI::App& app, const TAnalysisEntry& entry,
                                     TCommandOptions& o, const std::vector<std::string>& values,
                                     const std::string& prefix, TAnalysisRequest& request) {
    if (o.Json && o.Csv) {
        return Usage(prefix, "--json and --csv each print the results; give one of them");
    }
    // --json and --csv are the short forms of --format json and --format csv.
    if (!o.Format.empty() && (o.Json || o.Csv) && o.Format != (o.Json ? "json" : "csv")) {
        return Usage(prefix,
                     "--format " + o.Format + " contradicts " + (o.Json ? "--json" : "--csv"));
    }
    o.Json = o.Json || o.Format == "json";
    o.Csv = o.Csv || o.Format == "csv";
    const bool use_controls = !o.ControlsFile.empty();
    if (entry.ControlColumnCount > 0 && use_controls != !o.Columns.empty()) {
        return Usage(prefix, std::string(use_controls ? "--controls needs the task column"
                                                      : "the task column needs --controls") +
                                 (entry.ControlColumnCount == 1 ? " (--task COLUMN)"
                                                                : " (--tasks X Y)"));
    }
    const std::size_t expected = use_controls ? o.TypedWithoutControls : entry.Fields.size();
    if (values.size() != expected) {
        return Usage(prefix, std::string(use_controls ? "with --controls it" : "it") + " takes " +
                                 std::to_string(expected) +
                                 (expected == 1 ? " value; " : " values; ") +
                                 std::to_string(values.size()) +
                                 (values.size() == 1 ? " was given" : " were given"));
    }

    std::size_t next = 0;
    for (const TCatalogueField& field : entry.Fields) {
        if (use_controls && field.FromControls) {
            continue;
        }
        request.FieldTexts[field.Key] = values[next++];
    }
    for (const TCatalogueOption& option : entry.Options) {
        if (option.Kind == TOptionKind::Flag) {
            if (o.Flags[option.Key]) {
                request.OptionTexts[option.Key] = "true";
            }
        } else if (app.count("--" + option.Key) > 0) {
            request.OptionTexts[option.Key] = o.OptionTexts[option.Key];
        }
    }
    if (o.StandardPrior) {
        const std::string& key = PriorOption(entry)->Key;
        if (request.OptionTexts.count(key) > 0 && request.OptionTexts[key] != "standard") {
            return Usage(prefix, "--standard-prior contradicts --" + key + " " +
                                     request.OptionTexts[key]);
        }
        request.OptionTexts[key] = "standard";
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        auto& instances = request.GroupTexts[group.Key];
        const std::vector<std::string>& typed = o.GroupTexts[group.Key];
        for (std::size_t i = 0; i + group.Fields.size() <= typed.size();
             i += group.Fields.size()) {
            std::map<std::string, std::string> instance;
            for (std::size_t f = 0; f < group.Fields.size(); ++f) {
                instance[group.Fields[f].Key] = typed[i + f];
            }
            instances.push_back(std::move(instance));
        }
        const std::vector<std::string>& from_file =
            o.GroupColumns[group.Key];
        const std::vector<const TCatalogueField*> fields = TypedFields(group, true);
        for (std::size_t i = 0; i + 1 + fields.size() <= from_file.size();
             i += 1 + fields.size()) {
            std::map<std::string, std::string> instance;
            instance[GroupColumnKey] = from_file[i];
            for (std::size_t f = 0; f < fields.size(); ++f) {
                instance[fields[f]->Key] = from_file[i + 1 + f];
            }
            instances.push_back(std::move(instance));
        }
    }
    for (const TCatalogueMatrix& matrix : entry.Matrices) {
        const std::string& path = o.MatrixFiles[matrix.Key];
        if (!path.empty()) {
            if (!ReadFile(prefix, path, matrix.Table ? EInputKind::Grid : EInputKind::Matrix,
                          request.MatrixTexts[matrix.Key])) {
                return ExitBadInput;
            }
            request.MatrixNames[matrix.Key] = path == StandardInputName ? "standard input" : path;
        }
    }
    {
        std::string error;
        if (!TableFormatFromNames(o.Delimiter, o.Decimal, request.TableFormat, error)) {
            return Usage(prefix, error);
        }
    }
    if (use_controls) {
        // Read as a stream: the file may be large, and its summaries are
        // accumulated row by row.
        auto input = std::make_shared<TBoundedInput>();
        std::string error;
        if (!OpenInputFile(o.ControlsFile, EInputKind::Controls, *input, error)) {
            std::cerr << prefix << error << '\n';
            return ExitBadInput;
        }
        request.ControlsStream = std::shared_ptr<std::istream>(input, &input->Stream());
        request.UseControls = true;
        request.ControlsName =
            o.ControlsFile == StandardInputName ? "standard input" : o.ControlsFile;
        request.ControlColumns = o.Columns;
    }
    return std::nullopt;
}

// Prints the outcome: its message, or its results as the report, JSON or
// CSV; returns the exit status.
int PrintEntryOutcome(const TAnalysisOutcome& outcome, const TCommandOptions& o,
                      const TCommandShare& share, const std::string& prefix) {
    switch (outcome.Status) {
    case TOutcomeStatus::BadInput:
        PrintMessage(prefix, outcome.Message);
        return ExitBadInput;
    case TOutcomeStatus::AnalysisError:
    case TOutcomeStatus::Cancelled: // the command line never cancels; the message says so
        PrintMessage(prefix, outcome.Message);
        return ExitAnalysisError;
    case TOutcomeStatus::Done:
        break;
    }
    if (share.Out == nullptr) {
        return 0;
    }
    if (o.Json) {
        *share.Out << ResultValuesJsonText(outcome.Values);
        return 0;
    }
    if (o.Csv) {
        *share.Out << TableCsvText(outcome.Table);
        return 0;
    }
    *share.Out << ReportText(outcome.ReportLines);
    return 0;
}

} // namespace

int RunCatalogueCommand(const TAnalysisEntry& entry, int argc, char** argv,
                        const std::string& command, const TCommandShare& share) {
    const std::string name = command.empty() ? entry.Name : command;
    const std::string prefix = "tarvelin-cli " + name + ": ";
    CLI::App app{entry.Title + ". " + entry.Description, "tarvelin-cli " + entry.Name};
    app.set_version_flag("-V,--version", std::string("tarvelin-cli ") + TARVELIN_VERSION);
    TCommandOptions o;
    AddEntryOptions(app, entry, share, o);
    std::vector<std::string> values;
    if (const std::optional<int> status =
            ParseEntryArguments(app, entry, argc, argv, prefix, o, values))
        return *status;
    TAnalysisRequest request;
    if (const std::optional<int> status = BuildEntryRequest(app, entry, o, values, prefix, request))
        return *status;

    TProgressBar bar(prefix);
    TRunContext context(
        [&bar](double fraction, const std::string& phrase) { bar.Show(fraction, phrase); },
        [&prefix](const std::string& text) { PrintMessage(prefix, text); }, nullptr);
    context.SetShare(share.Share);
    const TAnalysisOutcome outcome = RunAnalysis(entry, request, context);
    bar.Clear();

    return PrintEntryOutcome(outcome, o, share, prefix);
}
