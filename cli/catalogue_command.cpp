// A catalogue entry as a subcommand: the arguments are split into options
// and values (so that negative numbers are values), read by CLI11, checked and
// run by the catalogue, and printed as the report or as JSON.
#include "catalogue_command.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/user_warning.h"
#include "input_checks/input_checks.h"
#include "result_json.h"

namespace {

constexpr int ExitAnalysisError = 1;
constexpr int ExitBadInput = 2;

// A message for the terminal after the command's prefix; each carriage
// return (a line break in the desktop's message boxes) becomes a newline.
void PrintMessage(const std::string& prefix, const std::string& message) {
    std::string text = message;
    for (char& c : text) {
        if (c == '\r') {
            c = '\n';
        }
    }
    std::cerr << prefix << text << '\n';
}

// The number of values that follow each option word that takes values.
std::map<std::string, int> OptionArity(const TAnalysisEntry& entry) {
    std::map<std::string, int> arity;
    for (const TCatalogueOption& option : entry.Options) {
        arity["--" + option.Key] = option.Kind == TOptionKind::Flag ? 0 : 1;
    }
    arity["--json"] = 0;
    arity["--help"] = 0;
    arity["-h"] = 0;
    if (entry.ControlColumnCount > 0) {
        arity["--controls"] = 1;
        arity[entry.ControlColumnCount == 1 ? "--task" : "--tasks"] = entry.ControlColumnCount;
    }
    return arity;
}

// Option words with the values they take go first, every other argument is a
// value, so that -3, -.25 or a lone "-" are read as values; after "--"
// everything is a value. Returns false, with the message in error, for an
// option word the entry does not know.
bool SplitArguments(const TAnalysisEntry& entry, int argc, char** argv,
                    std::vector<std::string>& options, std::vector<std::string>& values,
                    std::string& error) {
    const std::map<std::string, int> arity = OptionArity(entry);
    bool only_values = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (only_values) {
            values.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_values = true;
            continue;
        }
        if (arg.substr(0, 2) != "--" && arg != "-h") {
            values.push_back(arg);
            continue;
        }
        const std::string word = arg.substr(0, arg.find('='));
        const auto found = arity.find(word);
        if (found == arity.end()) {
            error = "Unknown option: " + word;
            return false;
        }
        options.push_back(arg);
        if (word.size() == arg.size()) {
            for (int k = 0; k < found->second && i + 1 < argc; ++k) {
                options.emplace_back(argv[++i]);
            }
        }
    }
    return true;
}

// CLI11's usage line with the values after the options: the values are read
// apart from CLI11 (see SplitArguments).
class TUsageFormatter : public CLI::Formatter {
public:
    explicit TUsageFormatter(std::string values) : Values(std::move(values)) {}
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        const std::size_t end = usage.find_last_not_of('\n');
        return usage.substr(0, end + 1) + " " + Values + usage.substr(end + 1);
    }

private:
    std::string Values;
};

std::string OptionHelp(const TCatalogueOption& option) {
    std::string help = option.Help;
    if (option.Kind == TOptionKind::Choice) {
        help += " (default " + option.Default + ")";
    }
    if (!option.OnlyWhen.empty()) {
        help += "; only with";
        for (const TOptionCondition& condition : option.OnlyWhen) {
            help += condition.Value == "true" ? " --" + condition.Key
                                              : " --" + condition.Key + " " + condition.Value;
        }
    }
    return help;
}

} // namespace

int RunCatalogueCommand(const TAnalysisEntry& entry, int argc, char** argv) {
    const std::string prefix = "tarvelin-cli " + entry.Name + ": ";
    CLI::App app{entry.Title + ". " + entry.Description, "tarvelin-cli " + entry.Name};

    std::map<std::string, std::string> option_texts;
    std::map<std::string, bool> flags;
    for (const TCatalogueOption& option : entry.Options) {
        if (option.Kind == TOptionKind::Flag) {
            app.add_flag("--" + option.Key, flags[option.Key], OptionHelp(option));
        } else {
            std::string value_name = option.ValueName;
            if (option.Kind == TOptionKind::Choice) {
                value_name.clear();
                for (const TOptionChoice& choice : option.Choices) {
                    value_name += (value_name.empty() ? "" : "|") + choice.Value;
                }
            }
            app.add_option("--" + option.Key, option_texts[option.Key], OptionHelp(option))
                ->option_text(value_name);
        }
    }
    bool json = false;
    app.add_flag("--json", json, "Print the results as one JSON object instead of the report");
    std::string controls_file;
    std::vector<std::string> columns;
    if (entry.ControlColumnCount > 0) {
        app.add_option("--controls", controls_file,
                       "A CSV file of the controls' raw scores with a header line; their "
                       "summaries replace the typed control values")
            ->option_text("FILE");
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

    std::string usage;
    std::string field_help;
    std::size_t typed_without_controls = 0;
    for (const TCatalogueField& field : entry.Fields) {
        usage += (usage.empty() ? "" : " ") + field.Usage;
        field_help +=
            "  " + field.Usage + ": " + field.Caption + " (" + field.Accepts + ")" +
            (field.FromControls && entry.ControlColumnCount > 0 ? ", left out with --controls"
                                                                : "") +
            "\n";
        if (!field.FromControls) {
            ++typed_without_controls;
        }
    }
    app.formatter(std::make_shared<TUsageFormatter>(usage));
    app.footer("Values, in order:\n" + field_help + "\nExample:\n  tarvelin-cli " + entry.Example +
               "\n\nExit status: 0 done, 1 error in the analysis, 2 bad value or usage.");

    std::vector<std::string> options;
    std::vector<std::string> values;
    std::string split_error;
    if (!SplitArguments(entry, argc, argv, options, values, split_error)) {
        std::cerr << prefix << split_error << "\nRun with --help for more information.\n";
        return ExitBadInput;
    }
    try {
        // CLI11 reads the options only, in reverse order; the values were
        // set apart above.
        std::vector<std::string> reversed(options.rbegin(), options.rend());
        app.parse(reversed);
    } catch (const CLI::Success& e) { // --help
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << prefix << e.what() << "\nRun with --help for more information.\n";
        return ExitBadInput;
    }

    const bool use_controls = !controls_file.empty();
    if (use_controls != !columns.empty()) {
        std::cerr << prefix
                  << (use_controls ? "--controls needs the task column"
                                   : "the task column needs --controls")
                  << (entry.ControlColumnCount == 1 ? " (--task COLUMN)" : " (--tasks X Y)")
                  << "\nRun with --help for more information.\n";
        return ExitBadInput;
    }
    const std::vector<std::string>& texts = values;
    const std::size_t expected = use_controls ? typed_without_controls : entry.Fields.size();
    if (texts.size() != expected) {
        std::cerr << prefix << "values: " << expected << " required"
                  << (use_controls ? " with --controls" : "") << " but received " << texts.size()
                  << "\nRun with --help for more information.\n";
        return ExitBadInput;
    }

    TAnalysisRequest request;
    std::size_t next = 0;
    for (const TCatalogueField& field : entry.Fields) {
        if (use_controls && field.FromControls) {
            continue;
        }
        request.FieldTexts[field.Key] = texts[next++];
    }
    for (const TCatalogueOption& option : entry.Options) {
        if (option.Kind == TOptionKind::Flag) {
            if (flags[option.Key]) {
                request.OptionTexts[option.Key] = "true";
            }
        } else if (app.count("--" + option.Key) > 0) {
            request.OptionTexts[option.Key] = option_texts[option.Key];
        }
    }
    if (use_controls) {
        std::ifstream file(controls_file, std::ios::binary);
        if (!file) {
            std::cerr << prefix << "cannot open " << controls_file << ": " << std::strerror(errno)
                      << '\n';
            return ExitBadInput;
        }
        std::ostringstream text;
        text << file.rdbuf();
        request.UseControls = true;
        request.ControlsCsv = text.str();
        request.ControlsName = controls_file;
        request.ControlColumns = columns;
    }

    const TInputFeedback previous_feedback = SetInputFeedback(
        {[&prefix](const std::string& message) { PrintMessage(prefix, message); }, nullptr});
    const TWarningHandler previous_warning =
        SetWarningHandler([&prefix](const std::string& text) { PrintMessage(prefix, text); });
    const TAnalysisOutcome outcome = RunAnalysis(entry, request);
    SetWarningHandler(previous_warning);
    SetInputFeedback(previous_feedback);

    switch (outcome.Status) {
    case TOutcomeStatus::BadInput:
        return ExitBadInput;
    case TOutcomeStatus::AnalysisError:
    case TOutcomeStatus::Cancelled:
        PrintMessage(prefix, outcome.Message);
        return ExitAnalysisError;
    case TOutcomeStatus::Done:
        break;
    }
    if (json) {
        std::cout << ResultValuesJson(outcome.Values).dump(2) << '\n';
        return 0;
    }
    std::string out;
    for (const std::string& line : outcome.ReportLines) {
        out += line;
        out += '\n';
    }
    std::cout << out;
    return 0;
}
