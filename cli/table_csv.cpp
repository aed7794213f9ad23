/*
 * Joins the rows' CsvLine texts with nothing between, so CsvLine must supply the line ends.
 */
#include "cli/table_csv.h"

#include "batch/batch_csv.h"

std::string TableCsvText(const std::vector<std::vector<std::string>>& table) {
    std::string text;
    for (const std::vector<std::string>& row : table) {
        text += CsvLine(row);
    }
    return text;
}
