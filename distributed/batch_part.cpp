/*
 * Turns the rows of one batch shard into part-file fields and back. TPartBatchOutput is driven as
 * Begin, then Row for each case, then Finish, which alone seals the part. The reading side mirrors
 * it: after the reader's Header, ReadPartBatchStart takes the format and layout, then
 * ReadPartBatchRow is called until it returns false. Fields carry no names, so both sides must
 * keep exactly the same order, and the format given to the row reader must be the one the start
 * returned.
 */
#include "distributed/batch_part.h"

#include <charconv>

namespace {

// Hexadecimal form is exact for a double and carries no 0x prefix, which is also what from_chars
// expects: 10.0 becomes "1.4p+3". The buffer is not null-terminated, so the string is cut at
// end.ptr.
std::string HexNumber(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::hex);
    return std::string(text, end.ptr);
}

// The whole field has to be consumed, so an empty field or trailing characters count as damage.
double ReadHexNumber(TPartReader& reader) {
    const std::string text = reader.Field();
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::hex);
    if (error != std::errc() || end != text.data() + text.size())
        throw EPartFileError("it is damaged (\"" + text.substr(0, 40) + "\" is not a number)");
    return value;
}

// Writes a count, then seven fields a value followed by its members in the same form. A value
// without members still writes the count "0", which is its eighth field and what ends the
// recursion.
void WriteValues(TPartWriter& writer, const std::vector<TResultValue>& values) {
    writer.Number(static_cast<std::int64_t>(values.size()));
    for (const TResultValue& value : values) {
        writer.Field(value.Key);
        writer.Number(static_cast<std::int64_t>(value.Kind));
        writer.Field(HexNumber(value.Number));
        writer.Field(HexNumber(value.Upper));
        writer.Number(value.Integer);
        writer.Field(value.Text);
        writer.Number(value.Flag ? 1 : 0);
        WriteValues(writer, value.Members);
    }
}

std::int64_t ReadCount(TPartReader& reader) {
    return reader.Count(static_cast<std::int64_t>(MaxCsvFields));
}

// Mirrors WriteValues. The depth limit keeps damaged nesting from exhausting the stack; a value at
// depth 15 is the deepest accepted, since one at depth 16 would have even its empty member list
// read at depth 17.
void ReadValues(TPartReader& reader, std::vector<TResultValue>& values, int depth) {
    if (depth > 16)
        throw EPartFileError("it is damaged (results nested too deep)");
    // Each value is at least eight fields.
    const std::int64_t count = reader.Count(static_cast<std::int64_t>(MaxCsvFields), 8);
    // The count has already been held against the bytes left in the part, so a damaged one cannot
    // cause a huge allocation here.
    values.resize(static_cast<std::size_t>(count));
    for (TResultValue& value : values) {
        value.Key = reader.Field();
        const std::int64_t kind = reader.Number();
        // Checked before the cast, with Group taken as the highest kind; a kind added after it
        // would be refused here.
        if (kind < 0 || kind > static_cast<std::int64_t>(TResultKind::Group))
            throw EPartFileError("it is damaged (a result of no known kind)");
        value.Kind = static_cast<TResultKind>(kind);
        value.Number = ReadHexNumber(reader);
        value.Upper = ReadHexNumber(reader);
        value.Integer = reader.Number();
        value.Text = reader.Field();
        value.Flag = reader.Number() != 0;
        ReadValues(reader, value.Members, depth + 1);
    }
}

} // namespace

void TPartBatchOutput::Begin(const TBatchLayout& layout) {
    writer_.Header(header_);
    writer_.Field(format_);
    writer_.Number(static_cast<std::int64_t>(layout.Names.size()));
    for (const std::string& name : layout.Names)
        writer_.Field(name);
    writer_.Field(std::string(1, layout.Delimiter));
}

void TPartBatchOutput::Row(const TBatchCase& row) {
    writer_.Field("row");
    writer_.Number(row.Line);
    writer_.Number(row.Analysed ? 1 : 0);
    writer_.Field(row.Error);
    writer_.Number(static_cast<std::int64_t>(row.Fields.size()));
    for (const std::string& field : row.Fields)
        writer_.Field(field);
    for (int i = 0; i < 8; ++i) {
        writer_.Field(row.FieldTexts[i]);
        const auto read = row.Request.FieldTexts.find(BatchValueColumns[i]);
        // When the request holds no text for a column, the typed text is written twice, so the
        // reader can take a fixed eight pairs.
        writer_.Field(read == row.Request.FieldTexts.end() ? row.FieldTexts[i] : read->second);
    }
    // What the output will write: a report's lines, or the results.
    if (row.Analysed && format_ == "report") {
        writer_.Number(static_cast<std::int64_t>(row.Outcome.ReportLines.size()));
        for (const std::string& line : row.Outcome.ReportLines)
            writer_.Field(line);
    } else if (row.Analysed) {
        WriteValues(writer_, row.Outcome.Values);
    }
    ++rows_;
}

// Seal must follow the last field, because the checksum covers what was written before it. The
// flush then lets a late write error show in Failed().
void TPartBatchOutput::Finish(std::size_t rows_read) {
    writer_.Field("end");
    writer_.Number(static_cast<std::int64_t>(rows_read));
    writer_.Number(rows_);
    writer_.Seal();
    out_.flush();
}

TPartBatchStart ReadPartBatchStart(TPartReader& reader, std::shared_ptr<const TBatchPlan> plan) {
    TPartBatchStart start;
    start.Format = reader.Field();
    if (start.Format != "csv" && start.Format != "json" && start.Format != "report")
        throw EPartFileError("it is damaged (no known output format)");
    TCsvRecord header;
    const std::int64_t names = ReadCount(reader);
    for (std::int64_t i = 0; i < names; ++i)
        header.Fields.push_back(reader.Field());
    header.Line = 1;
    const std::string delimiter = reader.Field();
    if (delimiter != "," && delimiter != ";")
        throw EPartFileError("it is damaged (no known separator)");
    try {
        // The separator test above guarantees that delimiter[0] exists. A layout error is turned
        // into EPartFileError, as the fault lies in the part and not in a batch file the user
        // gave.
        start.Layout = ReadBatchLayout(header, delimiter[0], plan, plan == nullptr);
    } catch (const EBatchFileError&) {
        throw EPartFileError("it is damaged (its header row is not a batch's)");
    }
    return start;
}

// Leaves row untouched when it meets "end", and sets the two counts only then.
bool ReadPartBatchRow(TPartReader& reader, const std::string& format, TBatchCase& row,
                      std::int64_t& rows_read, std::int64_t& rows_in_part) {
    const std::string tag = reader.Field();
    if (tag == "end") {
        rows_read = reader.Number();
        rows_in_part = reader.Number();
        reader.ExpectFinished();
        return false;
    }
    if (tag != "row")
        throw EPartFileError("it is damaged (a row expected)");
    // Clears what the previous call left, since the fields and report lines below are appended.
    row = TBatchCase();
    row.Line = static_cast<long>(reader.Number());
    row.Analysed = reader.Number() != 0;
    row.Error = reader.Field();
    for (std::int64_t i = 0, count = ReadCount(reader); i < count; ++i)
        row.Fields.push_back(reader.Field());
    for (int i = 0; i < 8; ++i) {
        row.FieldTexts[i] = reader.Field();
        row.Request.FieldTexts[BatchValueColumns[i]] = reader.Field();
    }
    if (row.Analysed && format == "report") {
        for (std::int64_t i = 0, count = ReadCount(reader); i < count; ++i)
            row.Outcome.ReportLines.push_back(reader.Field());
    } else if (row.Analysed) {
        ReadValues(reader, row.Outcome.Values, 0);
    }
    return true;
}
