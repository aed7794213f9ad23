#include "case/case_export.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "case/case_header.h"
#include "distrib/locale_free_number.h"

namespace {

// The rule the results viewer draws between two reports (the report writer's
// own, which this layer does not include; the tests compare the two).
const std::string CaseReportRule(96, '_');

// A number with the point, as short as reads back to the same double.
std::string NumberText(double value) {
    if (!std::isfinite(value)) {
        return "";
    }
    return ShortestCNumber(value);
}

void AddResults(const std::vector<TResultValue>& values, const std::string& prefix,
                std::vector<std::string>& pairs) {
    for (const TResultValue& value : values) {
        const std::string key = prefix + value.Key;
        switch (value.Kind) {
        case TResultKind::Number:
            pairs.push_back(key + "=" + NumberText(value.Number));
            break;
        case TResultKind::Integer:
            pairs.push_back(key + "=" + std::to_string(value.Integer));
            break;
        case TResultKind::Text:
            pairs.push_back(key + "=" + value.Text);
            break;
        case TResultKind::Flag:
            pairs.push_back(key + "=" + (value.Flag ? "true" : "false"));
            break;
        case TResultKind::Interval:
            pairs.push_back(key + "=[" + NumberText(value.Number) + ", " + NumberText(value.Upper) +
                            "]");
            break;
        case TResultKind::Group:
            // The inputs repeat what the case file holds; the results are the rest.
            if (value.Key != "Inputs") {
                AddResults(value.Members, key + ".", pairs);
            }
            break;
        }
    }
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::vector<std::string> CaseReportLines(const TPatientCase& patient_case) {
    std::vector<std::string> lines;
    for (const TCaseAnalysis& analysis : patient_case.Analyses) {
        if (!lines.empty()) {
            lines.push_back(CaseReportRule);
        }
        const std::vector<std::string> header = CaseHeaderLines(analysis.Header);
        lines.insert(lines.end(), header.begin(), header.end());
        lines.insert(lines.end(), analysis.Report.begin(), analysis.Report.end());
    }
    return lines;
}

std::string CaseCsv(const TPatientCase& patient_case) {
    std::string csv = "identifier,session_date,time,analysis,description,results\n";
    for (const TCaseAnalysis& analysis : patient_case.Analyses) {
        std::vector<std::string> pairs;
        AddResults(analysis.Results, "", pairs);
        std::string results;
        for (const std::string& pair : pairs) {
            results += (results.empty() ? "" : "; ") + pair;
        }
        csv += CsvField(patient_case.Identifier) + "," + CsvField(patient_case.SessionDate) + "," +
               CsvField(analysis.Time) + "," + CsvField(analysis.Entry) + "," +
               CsvField(analysis.Description) + "," + CsvField(results) + "\n";
    }
    return csv;
}
