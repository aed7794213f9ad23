// The web page's entry points into the core: a plain C interface whose
// arguments and results are JSON texts, called from the page's worker. The
// page is generated from the catalogue of analyses, as the command line's
// subcommands are, and runs each analysis through the catalogue.
//
//   tarvelin_catalogue()  every analysis with its fields, options and checks,
//                         and the worksheet's keystroke rules and messages;
//   tarvelin_columns(req) the column names of a raw controls file's header
//                         ({"csv": TEXT}), read by the command line's CSV
//                         reader (quotes, a ';' separator, a byte-order mark);
//   tarvelin_run(req)     one run: the report text, the results (the command
//                         line's JSON, written by the same ResultValuesJson),
//                         the picture of the case as SVG, or a message for
//                         each refused field or option by its key.
//
// A request to run is {"analysis": NAME, "fields": {KEY: TEXT}, "options":
// {KEY: TEXT}, "groups": {GROUP: [{KEY: TEXT}, ...]}, "matrices": {KEY:
// {"csv": TEXT, "name": FILE}}, "controls": {"csv": TEXT, "name": FILE,
// "columns": [COLUMN...]}, "delimiter": auto|,|;, "decimal": auto|.|,}
// ("groups", "matrices" and "controls" only where the analysis has them; the
// separator and decimal mark of the CSV texts detected as the command line
// detects them unless given, as tarvelin_columns takes them too). A field of a group's instance is
// refused under the key "GROUP.INDEX.KEY" (INDEX from 1). A returned text stays valid until the
// next call from the same thread.
//
// While a run lasts, the run context's progress (a fraction and a phrase)
// goes to the worker's tarvelinProgress(fraction, phrase), which posts it to
// the page; the page's Cancel ends the worker (a WebAssembly run cannot look
// at a flag set from outside while it runs).
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "catalogue/analysis_catalogue.h"
#include "catalogue/csv_records.h"
#include "catalogue/group_checks.h"
#include "catalogue/result_json.h"
#include "input_checks/input_checks.h"
#include "input_checks/worksheet_texts.h"
#include "picture/analysis_picture.h"
#include "picture/svg_writer.h"

#ifdef __EMSCRIPTEN__
// Hands a run's progress to the worker's script, if it listens.
EM_JS(void, tarvelin_post_progress, (double fraction, const char* phrase), {
    if (typeof globalThis.tarvelinProgress === 'function') {
        globalThis.tarvelinProgress(fraction, UTF8ToString(phrase));
    }
});
#endif

namespace {

// Objects keep the order in which their keys are written, as the command
// line's JSON does.
using json = nlohmann::ordered_json;

void PostProgress(double fraction, const std::string& phrase) {
#ifdef __EMSCRIPTEN__
    tarvelin_post_progress(fraction, phrase.c_str());
#else
    (void)fraction;
    (void)phrase;
#endif
}

// The worksheet's messages use "\r" as a line break; the page gets "\n".
std::string PageText(std::string text) {
    for (char& c : text) {
        if (c == '\r') {
            c = '\n';
        }
    }
    return text;
}

// The keystroke filter's characters and messages and the length limit's,
// taken from the checks themselves so that the page cannot word them otherwise.
json InputRules() {
    std::string allowed;
    std::string key_message;
    for (int c = 32; c < 127; ++c) {
        const TFilteredKey filtered = FilterNumericKey(static_cast<char>(c));
        if (filtered.Key != '\0') {
            allowed += static_cast<char>(c);
        } else if (key_message.empty()) {
            key_message = PageText(filtered.Message);
        }
    }
    return {{"allowed", allowed},
            {"maxLength", MaxInputLength},
            {"keyMessage", key_message},
            {"lengthMessage", PageText(LimitInputLength("1234567").Message)}};
}

const char* CheckName(TFieldCheck check) {
    switch (check) {
    case TFieldCheck::PositiveSd:
        return "positive-sd";
    case TFieldCheck::Correlation:
        return "correlation";
    case TFieldCheck::SampleSize:
        return "sample-size";
    case TFieldCheck::AnyNumber:
        break;
    }
    return "number";
}

const char* KindName(TOptionKind kind) {
    switch (kind) {
    case TOptionKind::Flag:
        return "flag";
    case TOptionKind::Number:
        return "number";
    case TOptionKind::Integer:
        return "integer";
    case TOptionKind::Choice:
        break;
    }
    return "choice";
}

json FieldsJson(const std::vector<TCatalogueField>& list) {
    json fields = json::array();
    for (const TCatalogueField& f : list) {
        fields.push_back({{"key", f.Key},
                          {"caption", f.Caption},
                          {"accepts", f.Accepts},
                          {"check", CheckName(f.Check)},
                          {"usage", f.Usage},
                          {"fromControls", f.FromControls}});
    }
    return fields;
}

json EntryJson(const TAnalysisEntry& entry) {
    const json fields = FieldsJson(entry.Fields);
    json groups = json::array();
    for (const TCatalogueGroup& g : entry.Groups) {
        groups.push_back({{"key", g.Key},
                          {"caption", g.Caption},
                          {"help", g.Help},
                          {"fields", FieldsJson(g.Fields)},
                          {"minimum", g.MinimumCount},
                          {"maximum", g.MaximumCount}});
    }
    json matrices = json::array();
    for (const TCatalogueMatrix& m : entry.Matrices) {
        matrices.push_back(
            {{"key", m.Key},
             {"caption", m.Caption},
             {"help", m.Help},
             {"required", m.Required},
             {"example", m.ExampleText}});
    }
    json options = json::array();
    for (const TCatalogueOption& o : entry.Options) {
        json choices = json::array();
        for (const TOptionChoice& c : o.Choices) {
            choices.push_back({{"value", c.Value}, {"caption", c.Caption}});
        }
        json only_when = json::array();
        for (const TOptionCondition& c : o.OnlyWhen) {
            only_when.push_back({{"key", c.Key}, {"value", c.Value}, {"negate", c.Negate}});
        }
        options.push_back({{"key", o.Key},
                           {"caption", o.Caption},
                           {"help", o.Help},
                           {"kind", KindName(o.Kind)},
                           {"choices", choices},
                           {"default", o.Default},
                           {"minimum", o.Minimum},
                           {"maximum", o.Maximum},
                           {"valueName", o.ValueName},
                           {"onlyWhen", only_when}});
    }
    return {{"name", entry.Name},
            {"title", entry.Title},
            {"description", entry.Description},
            {"example", entry.Example},
            {"controlColumns", entry.ControlColumnCount},
            {"fields", fields},
            {"options", options},
            {"groups", groups},
            {"matrices", matrices}};
}

json Catalogue() {
    json analyses = json::array();
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        analyses.push_back(EntryJson(entry));
    }
    return {{"version", ProgramVersion()},
            {"title", ProgramTitle},
            {"input", InputRules()},
            {"analyses", analyses}};
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The entry's picture of the run as SVG, as the desktop program draws it;
// "" when the analysis draws none.
std::string PictureOf(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                      const std::vector<TResultValue>& values) {
    const std::optional<TDisplayList> picture = DrawPicture(EntryPicture(entry, request, values));
    return picture ? PictureSvg(*picture) : "";
}

json Run(const json& request) {
    const std::string name = request.value("analysis", "");
    const TAnalysisEntry* entry = FindAnalysis(name);
    if (entry == nullptr) {
        return {{"ok", false}, {"error", "No such analysis: " + name}};
    }
    TAnalysisRequest r;
    const json fields = request.value("fields", json::object());
    for (const auto& [key, text] : fields.items()) {
        r.FieldTexts[key] = text.get<std::string>();
    }
    const json options = request.value("options", json::object());
    for (const auto& [key, text] : options.items()) {
        r.OptionTexts[key] = text.get<std::string>();
    }
    const json groups = request.value("groups", json::object());
    for (const auto& [key, instances] : groups.items()) {
        for (const json& instance : instances) {
            std::map<std::string, std::string> texts;
            for (const auto& [field, text] : instance.items()) {
                texts[field] = text.get<std::string>();
            }
            r.GroupTexts[key].push_back(std::move(texts));
        }
    }
    const json matrices = request.value("matrices", json::object());
    for (const auto& [key, matrix] : matrices.items()) {
        r.MatrixTexts[key] = matrix.value("csv", "");
        r.MatrixNames[key] = matrix.value("name", "");
    }
    std::string format_error;
    if (!TableFormatFromNames(request.value("delimiter", "auto"), request.value("decimal", "auto"),
                              r.TableFormat, format_error)) {
        r.TableFormat = {};
    }
    const json controls = request.value("controls", json());
    if (controls.is_object()) {
        r.UseControls = true;
        r.ControlsCsv = controls.value("csv", "");
        r.ControlsName = controls.value("name", "");
        r.ControlColumns = controls.value("columns", std::vector<std::string>());
    }

    // Every typed field is checked, so that each refused one gets its message
    // beside it at once; the run then checks them again, and the options.
    json messages = json::object();
    auto check = [&messages](const TCatalogueField& field, const std::string& key,
                             const std::map<std::string, std::string>& texts) {
        const auto found = texts.find(field.Key);
        const std::string text = found == texts.end() ? "" : found->second;
        double value = 0;
        const TRefusal refusal = CheckCatalogueField(field, text, value);
        if (refusal.Refused()) {
            messages[key] = PageText(refusal.Message);
        }
    };
    for (const TCatalogueField& field : entry->Fields) {
        if (r.UseControls && field.FromControls && entry->ControlColumnCount > 0) {
            continue;
        }
        check(field, field.Key, r.FieldTexts);
    }
    for (const TCatalogueGroup& group : entry->Groups) {
        const auto found = r.GroupTexts.find(group.Key);
        if (found == r.GroupTexts.end()) {
            continue;
        }
        for (std::size_t i = 0; i < found->second.size(); ++i) {
            for (const TCatalogueField& field : group.Fields) {
                // Checked as the instance's field, keyed as the page shows it.
                const std::string key = group.Key + "." + std::to_string(i + 1) + "." + field.Key;
                TCatalogueField instance_field = InstanceField(group, i, field);
                instance_field.Key = field.Key;
                check(instance_field, key, found->second[i]);
            }
        }
    }
    if (!messages.empty()) {
        return {{"ok", false}, {"messages", messages}};
    }

    json warnings = json::array();
    const TRunContext context(
        PostProgress, [&warnings](const std::string& text) { warnings.push_back(PageText(text)); },
        nullptr);
    const TAnalysisOutcome outcome = RunAnalysis(*entry, r, context);

    switch (outcome.Status) {
    case TOutcomeStatus::BadInput:
        messages[outcome.BadKey] = PageText(outcome.Message);
        return {{"ok", false}, {"messages", messages}, {"warnings", warnings}};
    case TOutcomeStatus::AnalysisError:
    case TOutcomeStatus::Cancelled:
        return {{"ok", false}, {"error", PageText(outcome.Message)}, {"warnings", warnings}};
    case TOutcomeStatus::Done:
        break;
    }
    return {{"ok", true},
            {"report", JoinLines(outcome.ReportLines)},
            {"results", ResultValuesJson(outcome.Values)},
            {"picture", PictureOf(*entry, r, outcome.Values)},
            {"warnings", warnings}};
}

// The header's names, each without the spaces and tabs around it, as the
// controls reader compares them with the chosen columns.
json Columns(const json& request) {
    std::istringstream in(request.value("csv", ""));
    TCsvFormat format;
    std::string format_error;
    if (!TableFormatFromNames(request.value("delimiter", "auto"), request.value("decimal", "auto"),
                              format, format_error)) {
        return {{"ok", false}, {"error", format_error}};
    }
    try {
        TCsvReader reader(in, format);
        TCsvRecord header;
        if (!reader.Next(header)) {
            return {{"ok", false}, {"error", "The file is empty: it needs a header line naming its columns."}};
        }
        json columns = json::array();
        for (const std::string& name : header.Fields) {
            const std::size_t first = name.find_first_not_of(" \t");
            const std::size_t last = name.find_last_not_of(" \t");
            columns.push_back(first == std::string::npos ? std::string()
                                                         : name.substr(first, last - first + 1));
        }
        return {{"ok", true}, {"columns", columns}};
    } catch (const ECsvFileError& e) {
        return {{"ok", false}, {"error", e.what()}};
    }
}

} // namespace

extern "C" {

// The answers live in plain statics until the next call: the page's module is
// built without threads, so one call runs at a time and the page copies each
// answer before it makes the next call.
const char* tarvelin_catalogue() {
    static std::string text;
    text = Catalogue().dump();
    return text.c_str();
}

const char* tarvelin_columns(const char* request_text) {
    static std::string answer;
    json result;
    try {
        result = Columns(json::parse(request_text == nullptr ? "{}" : request_text));
    } catch (const json::exception& e) {
        result = {{"ok", false}, {"error", std::string("Malformed request: ") + e.what()}};
    }
    answer = result.dump();
    return answer.c_str();
}

const char* tarvelin_run(const char* request_text) {
    static std::string answer;
    json result;
    try {
        result = Run(json::parse(request_text == nullptr ? "{}" : request_text));
    } catch (const json::exception& e) {
        result = {{"ok", false}, {"error", std::string("Malformed request: ") + e.what()}};
    }
    answer = result.dump();
    return answer.c_str();
}
}
