/*
 * Rebuilds one batch output from its parts: the start of each part is read, then the readers give
 * one row each in turn, passed to the output that the first part's format selects. The first part
 * without a next row ends the loop, and the counts of all parts are then checked against the
 * total. Rows may already be in out when a part is refused, so that output is complete only if the
 * status is not ExitBadInput.
 */
#include "batch_driver/batch_merge.h"

#include <iostream>
#include <memory>

#include "batch/batch_output.h"
#include "batch_driver/batch_json.h"
#include "distributed/batch_part.h"
#include "distributed/exit_status.h"
#include "file_io/report_line_ends.h"

namespace {

const std::string Prefix = "tarvelin-cli merge: ";

int Refuse(const std::string& message) {
    std::cerr << Prefix << message << '\n';
    return ExitBadInput;
}

} // namespace

int MergeBatchParts(const TPartHeader& header, const std::vector<std::string>& names,
                    std::vector<std::unique_ptr<TPartReader>>& readers, std::ostream& out) {
    const std::size_t count = readers.size();
    // The entry the batch ran, when its command names one.
    std::shared_ptr<TBatchPlan> plan;
    // Stopping one short keeps the value after "--analysis" in range; if the option is repeated,
    // the last one wins.
    for (std::size_t i = 0; i + 1 < header.Command.size(); ++i) {
        if (header.Command[i] != "--analysis")
            continue;
        const TAnalysisEntry* entry = FindAnalysis(header.Command[i + 1]);
        if (entry == nullptr)
            return Refuse(names.front() + ": a part of a batch of \"" + header.Command[i + 1] +
                          "\", which this version does not know");
        plan = std::make_shared<TBatchPlan>();
        plan->Entry = entry;
    }
    std::vector<TPartBatchStart> starts;
    for (std::size_t part = 0; part < count; ++part) {
        try {
            starts.push_back(ReadPartBatchStart(*readers[part], plan));
        } catch (const EPartFileError& e) {
            return Refuse(names[part] + ": " + e.what());
        }
    }

    // Reports end their lines as the platform's text files do.
    TReportStream report_stream(out);
    std::ostream& report_out = report_stream.Stream();
    std::unique_ptr<TBatchOutput> output;
    // At least one reader is required, here and for the remainder by count below.
    const std::string& format = starts.front().Format;
    if (format == "json")
        output = std::make_unique<TJsonBatchOutput>(out);
    else if (format == "report")
        output = std::make_unique<TReportBatchOutput>(report_out);
    else
        output = std::make_unique<TCsvBatchOutput>(out);

    output->Begin(starts.front().Layout);
    std::int64_t rows = 0, error_rows = 0;
    TBatchCase row;
    // A rows_read of -1 marks a part whose end has not been reached.
    std::vector<std::int64_t> rows_read(count, -1), rows_in_part(count, 0);
    // Declared outside the try so that the handler can name the part that failed.
    std::size_t part = 0;
    try {
        for (;;) {
            part = static_cast<std::size_t>(rows % static_cast<std::int64_t>(count));
            if (!ReadPartBatchRow(*readers[part], format, row, rows_read[part], rows_in_part[part]))
                break;
            output->Row(row);
            if (!out || !report_out)
                return Refuse("the output could not be written");
            ++rows;
            if (!row.Analysed)
                ++error_rows;
        }
        // Every other part must end here too, with the same count of rows.
        for (std::size_t other = 0; other < count; ++other) {
            part = other;
            // The part that ended the loop is not read again; each of the others must now give its
            // end instead of a row.
            if (rows_read[part] < 0 &&
                ReadPartBatchRow(*readers[part], format, row, rows_read[part], rows_in_part[part]))
                throw EPartFileError("it holds more rows than the other parts leave room for");
            // The part's share of the rows, rounded up: 7 rows in 3 parts give (7 - 0 + 2) / 3 =
            // 3, then 2 and 2. It cannot go negative, as part is below count.
            const auto own =
                (rows - static_cast<std::int64_t>(part) + static_cast<std::int64_t>(count) - 1) /
                static_cast<std::int64_t>(count);
            if (rows_read[part] != rows || rows_in_part[part] != own)
                throw EPartFileError("its count of rows does not fit the other parts");
        }
    } catch (const EPartFileError& e) {
        return Refuse(names[part] + ": " + e.what());
    }
    output->End();
    // Tested again because End still writes and may flush.
    if (!out || !report_out)
        return Refuse("the output could not be written");
    return error_rows > 0 ? ExitAnalysisError : ExitDone;
}
