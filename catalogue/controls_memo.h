// A controls file shared by many requests (the rows of a batch): its text
// held once, and its summaries computed once for each set of columns, where
// every row's request would otherwise copy the file and read it again.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/shared/csv_format.h"

struct TControlSummary;

class TControlsMemo {
public:
    explicit TControlsMemo(std::string text);
    // A file read again for each set of columns, from what open returns (a
    // stream at the file's start), so that a large file is never held whole.
    explicit TControlsMemo(std::function<std::shared_ptr<std::istream>()> open);
    ~TControlsMemo();
    TControlsMemo(const TControlsMemo&) = delete;
    TControlsMemo& operator=(const TControlsMemo&) = delete;

    // The summary of columns (with at least minimum_rows complete rows), from
    // the memo or read now; a file that cannot give it raises the reader's
    // EControlDataError (analysis/shared/control_data.h), the same one on
    // every call. Safe to call from several threads.
    TControlSummary Summary(const std::vector<std::string>& columns, std::size_t minimum_rows,
                            const TCsvFormat& format);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};
