#include "analysis/shared/csv_format.h"

#include <algorithm>

#include "distrib/locale_free_number.h"

char CsvDelimiterFor(const TCsvFormat& format, const std::string& header_line) {
    if (format.Delimiter != 0)
        return format.Delimiter;
    if (format.Decimal == ',')
        return ';';
    bool quoted = false;
    bool comma = false;
    bool semicolon = false;
    for (const char c : header_line) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            comma = true;
        else if (!quoted && c == ';')
            semicolon = true;
    }
    return semicolon && !comma ? ';' : ',';
}

char CsvDecimalFor(const TCsvFormat& format, char delimiter) {
    if (format.Decimal != 0)
        return format.Decimal;
    return delimiter == ';' ? ',' : '.';
}

bool CsvDelimiterFromName(const std::string& text, char& delimiter) {
    if (text == "auto") {
        delimiter = 0;
        return true;
    }
    if (text == "," || text == ";") {
        delimiter = text[0];
        return true;
    }
    return false;
}

bool CsvDecimalFromName(const std::string& text, char& decimal) {
    if (text == "auto") {
        decimal = 0;
        return true;
    }
    if (text == "." || text == ",") {
        decimal = text[0];
        return true;
    }
    return false;
}

bool ReadCsvNumber(const std::string& cell, char decimal, double& value) {
    if (decimal == ',') {
        std::string text = cell;
        std::replace(text.begin(), text.end(), ',', '.');
        return ReadCNumber(text, value);
    }
    return ReadCNumber(cell, value);
}

std::string SurplusFieldsMessage(const std::string& joined_cells, std::size_t fields,
                                 std::size_t columns, const TCsvFormat& format, char delimiter) {
    const std::string counted = "it has " + std::to_string(fields) + " field" +
                                (fields == 1 ? "" : "s") + " where the header names " +
                                std::to_string(columns) + " column" + (columns == 1 ? "" : "s");
    double value = 0;
    if (format.Delimiter == 0 && format.Decimal == 0 && delimiter == ',' && columns == 1 &&
        fields == 2 && ReadCsvNumber(joined_cells, ',', value)) {
        std::string with_point = joined_cells;
        std::replace(with_point.begin(), with_point.end(), ',', '.');
        return "\"" + joined_cells + "\" reads two ways: as " + with_point +
               " in a file of one column with a decimal comma, or as two fields separated by "
               "a comma where the header names 1 column; give --decimal , for the first "
               "reading, or name every column in the header for the second";
    }
    return counted;
}
