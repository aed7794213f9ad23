// The web page's entry points into the core: a plain C interface whose
// arguments and results are JSON texts, called from the page's worker.
//
//   tarvelin_catalogue()        the analyses the page offers, with their fields,
//                               options and the texts of the field checks;
//   tarvelin_check_field(req)   one field's text checked as Compute checks it;
//   tarvelin_run(req)           one analysis run: the report text, the results,
//                               and a message for each field that failed its check.
//
// A returned text stays valid until the next call from the same thread.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/report.h"
#include "analysis/run_case_analysis.h"
#include "analysis/user_warning.h"
#include "cli/case_json.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "input_checks/field_checks.h"
#include "input_checks/input_checks.h"
#include "input_checks/worksheet_texts.h"

namespace {

using nlohmann::json;

constexpr const char* DissociationId = "dissociation";

// The worksheet's messages use "\r" as a line break; the page gets "\n".
std::string PageText(std::string text) {
    for (char& c : text) {
        if (c == '\r') {
            c = '\n';
        }
    }
    return text;
}

// Runs f with the input checks' messages collected instead of shown; returns them.
template <class F> std::vector<std::string> CollectInputMessages(F&& f) {
    std::vector<std::string> messages;
    const TInputFeedback previous = SetInputFeedback(
        {[&messages](const std::string& m) { messages.push_back(PageText(m)); }, nullptr});
    f();
    SetInputFeedback(previous);
    return messages;
}

// The message of the keystroke filter and of the length limit, taken from
// the checks themselves so that the page cannot word them differently.
json InputRules() {
    const std::vector<std::string> key = CollectInputMessages([] { (void)FilterNumericKey('a'); });
    const std::vector<std::string> length =
        CollectInputMessages([] { (void)LimitInputLength("1234567"); });
    std::string allowed;
    (void)CollectInputMessages([&allowed] {
        for (int c = 32; c < 127; ++c) {
            if (FilterNumericKey(static_cast<char>(c)) != '\0') {
                allowed += static_cast<char>(c);
            }
        }
    });
    return {{"allowed", allowed},
            {"maxLength", MaxInputLength},
            {"keyMessage", key.empty() ? "" : key.front()},
            {"lengthMessage", length.empty() ? "" : length.front()}};
}

json DissociationEntry() {
    json fields = json::array();
    const char* const ids[InputsShown] = {"mean_x", "sd_x", "mean_y",  "sd_y",
                                          "r",      "n",    "score_x", "score_y"};
    for (int field = 0; field < InputsShown; ++field) {
        fields.push_back({{"id", ids[field]}, {"caption", FieldCaptions[field]}});
    }
    json criteria = {
        {"id", "criteria"},
        {"caption", "Criteria for a dissociation"},
        {"choices", json::array({{{"value", "bayesian"}, {"label", "Apply Bayesian criteria"}},
                                 {{"value", "combined"},
                                  {"label", "Apply combined Bayesian / frequentist criteria"}}})},
        {"default", "bayesian"}};
    return {{"id", DissociationId},
            {"title", "Dissociation between two tasks"},
            {"description", "The worksheet's analysis: deficit tests on tasks X and Y, the "
                            "Bayesian (and, under the combined criteria, the revised) "
                            "standardized difference test, and the classification."},
            {"fields", fields},
            {"options", json::array({criteria})},
            {"notes", NotesCaption},
            {"picture", "dissociation"}};
}

json Catalogue() {
    return {{"version", TARVELIN_VERSION},
            {"title", ProgramTitle},
            {"input", InputRules()},
            {"analyses", json::array({DissociationEntry()})}};
}

// Splits the notes into lines as the worksheet's notes field holds them.
std::vector<std::string> NotesLines(const std::string& notes) {
    std::vector<std::string> lines;
    if (notes.empty()) {
        return lines;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = notes.find('\n', start);
        std::string line = notes.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

json RunDissociation(const json& request) {
    const json& texts = request.at("fields");
    if (!texts.is_array() || texts.size() != InputsShown) {
        return {{"ok", false}, {"error", "The request must hold the eight field texts."}};
    }
    std::string field_texts[InputsShown];
    double values[InputsShown] = {};
    json field_messages = json::object();
    for (int field = 0; field < InputsShown; ++field) {
        field_texts[field] = texts[static_cast<std::size_t>(field)].get<std::string>();
        bool valid = false;
        const std::vector<std::string> messages = CollectInputMessages(
            [&] { valid = CheckFieldText(field + 1, field_texts[field], values[field]); });
        if (!valid) {
            field_messages[std::to_string(field)] = messages.empty() ? "" : messages.front();
        }
    }
    if (!field_messages.empty()) {
        return {{"ok", false}, {"fieldMessages", field_messages}};
    }
    const std::string criteria = request.value("options", json::object()).value("criteria", "");
    const TCaseInputs inputs =
        CaseInputsFromFields(values, criteria == "combined" ? coCombined : coBayesian);

    json warnings = json::array();
    const TWarningHandler previous_warning =
        SetWarningHandler([&warnings](const std::string& text) { warnings.push_back(text); });
    TCaseResults results;
    try {
        results = RunCaseAnalysis(inputs);
    } catch (const EArgumentError& e) {
        SetWarningHandler(previous_warning);
        return {{"ok", false}, {"error", PageText(e.what())}, {"warnings", warnings}};
    } catch (const EMathError& e) {
        SetWarningHandler(previous_warning);
        return {{"ok", false}, {"error", PageText(e.what())}, {"warnings", warnings}};
    }
    SetWarningHandler(previous_warning);

    TReportTexts report_texts;
    report_texts.ProgramTitle = ProgramTitle;
    report_texts.NotesCaption = NotesCaption;
    report_texts.NotesLines = NotesLines(request.value("notes", ""));
    for (int field = 0; field < InputsShown; ++field) {
        report_texts.FieldCaptions[field] = FieldCaptions[field];
        report_texts.FieldTexts[field] = field_texts[field];
    }
    std::vector<std::string> lines;
    WriteReport(inputs, results, report_texts, lines);
    json values_used = json::array();
    for (const double v : values) {
        values_used.push_back(v);
    }
    return {{"ok", true},
            {"report", JoinLines(lines)},
            {"results", CaseResultsJson(inputs, results)},
            {"values", values_used},
            {"warnings", warnings}};
}

json CheckField(const json& request) {
    const std::string analysis = request.value("analysis", "");
    const int field = request.value("field", -1);
    const std::string text = request.value("text", "");
    if (analysis != DissociationId || field < 0 || field >= InputsShown) {
        return {{"ok", false}, {"error", "No such field."}};
    }
    double value = 0;
    bool valid = false;
    const std::vector<std::string> messages =
        CollectInputMessages([&] { valid = CheckFieldText(field + 1, text, value); });
    if (valid) {
        return {{"ok", true}};
    }
    return {{"ok", false}, {"message", messages.empty() ? "" : messages.front()}};
}

// Parses the request, hands it to f, and keeps the answer's text.
template <class F> const char* Answer(const char* request_text, F&& f) {
    thread_local std::string answer;
    json result;
    try {
        const json request = request_text == nullptr ? json::object() : json::parse(request_text);
        result = f(request);
    } catch (const json::exception& e) {
        result = {{"ok", false}, {"error", std::string("Malformed request: ") + e.what()}};
    }
    answer = result.dump();
    return answer.c_str();
}

} // namespace

extern "C" {

const char* tarvelin_catalogue() {
    thread_local std::string text;
    text = Catalogue().dump();
    return text.c_str();
}

const char* tarvelin_check_field(const char* request) {
    return Answer(request, CheckField);
}

const char* tarvelin_run(const char* request) {
    return Answer(request, [](const json& r) -> json {
        const std::string analysis = r.value("analysis", "");
        if (analysis == DissociationId) {
            return RunDissociation(r);
        }
        return {{"ok", false}, {"error", "No such analysis: " + analysis}};
    });
}
}
