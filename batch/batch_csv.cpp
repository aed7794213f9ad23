/*
 * Turns field texts into one line of CSV, where CsvLine puts each field through CsvField so that a
 * separator inside a text cannot split it.
 */
#include "batch/batch_csv.h"

std::string CsvField(const std::string& text, char delimiter) {
    bool quote = !text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                   text.back() == ' ' || text.back() == '\t');
    for (char c : text)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n')
            quote = true;
    if (!quote)
        return text;
    std::string out = "\"";
    for (char c : text) {
        // Doubling keeps an inner quote from ending the field: a"b comes out as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvLine(const std::vector<std::string>& fields, char delimiter) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += delimiter;
        line += CsvField(fields[i], delimiter);
    }
    line += '\n';
    return line;
}
