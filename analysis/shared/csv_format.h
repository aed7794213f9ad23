// How a table file writes its fields and numbers: the field separator and
// the decimal mark, detected the same way for every table the program reads
// (the controls' raw scores, the batch's cases, correlation and covariance
// matrices, a study's grid, the web page's files) or given by the user
// (--delimiter, --decimal).
//
// Detection: the separator is ';' when the header (the first record) holds a
// ';' and no ',' outside quotes, else ','. The decimal mark is ',' with the
// ';' separator (a spreadsheet that writes the decimal comma writes ';'
// between fields), else '.'. A decimal comma given with the separator left to
// detection makes the separator ';', so that a file of one column reads
// "100,5" as one number.
#pragma once

#include <cstddef>
#include <string>

struct TCsvFormat {
    char Delimiter = 0; // ',' or ';'; 0: detected from the header
    char Decimal = 0;   // '.' or ','; 0: from the separator
};

// The separator for a file whose header line is header_line.
char CsvDelimiterFor(const TCsvFormat& format, const std::string& header_line);

// The decimal mark of a file whose fields are separated by delimiter.
char CsvDecimalFor(const TCsvFormat& format, char delimiter);

// Whether text names a separator or a decimal mark the reader takes (",",
// ";", "auto" / ".", ",", "auto"), and the format's character for it (0 for
// "auto").
bool CsvDelimiterFromName(const std::string& text, char& delimiter);
bool CsvDecimalFromName(const std::string& text, char& decimal);

// A cell as a number with the decimal mark decimal: the grammar of every
// field (an optional '-', digits with one decimal mark, an optional
// exponent), correctly rounded, in the C locale.
bool ReadCsvNumber(const std::string& cell, char decimal, double& value);

// Why a record of fields fields is refused when the header names columns of
// them: "it has 2 fields where the header names 1 column". When the
// separator was detected from a header of one column and the row's fields
// join into a number with a decimal comma, the file reads two ways, and the
// message names both ("100,5": 100.5 in one column with a decimal comma, or
// 2 fields) and how to choose (--decimal ,).
std::string SurplusFieldsMessage(const std::string& joined_cells, std::size_t fields,
                                 std::size_t columns, const TCsvFormat& format, char delimiter);
