// Reading and writing RFC 4180 CSV for the batch. The reader is the one the
// controls' raw scores are read with (catalogue/csv_records.h); here are the
// writer and the batch's name for a file that cannot be read.
#pragma once

#include <string>
#include <vector>

#include "catalogue/csv_records.h"

// A file that cannot be read as CSV (or as a batch, see batch_case.h); the
// message names the line.
using EBatchFileError = ECsvFileError;

// One CSV field as written: quoted, with its quotes doubled, when it holds the separator, a
// quote, a line break or leading or trailing blanks, otherwise as it stands.
std::string CsvField(const std::string& text, char delimiter = ',');

// The fields joined by the separator, ended by a line feed.
std::string CsvLine(const std::vector<std::string>& fields, char delimiter = ',');
