#include "batch/batch_csv.h"

#include <csv.h>

namespace {

// Spaces around an unquoted field belong to the field (RFC 4180): the values
// are quoted in the report exactly as they stand in the file.
int NoSpace(unsigned char) {
    return 0;
}

bool IsBlank(const std::string& line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

} // namespace

EBatchFileError::EBatchFileError(long line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line_(line) {}

struct TCsvReader::TParser {
    csv_parser p{};
    TParser() {
        if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw std::bad_alloc();
        csv_set_space_func(&p, NoSpace);
    }
    ~TParser() { csv_free(&p); }
};

struct TCsvCallbacks {
    // An over-long field or record is only noted here: an exception must not
    // cross libcsv's C code.
    static void Field(void* text, std::size_t length, void* data) {
        auto* reader = static_cast<TCsvReader*>(data);
        if (length > MaxCsvFieldBytes)
            reader->field_too_long_ = true;
        else if (reader->current_.Fields.size() >= MaxCsvFields)
            reader->too_many_fields_ = true;
        else
            reader->current_.Fields.emplace_back(static_cast<const char*>(text), length);
    }
    static void Record(int, void* data) {
        auto* reader = static_cast<TCsvReader*>(data);
        reader->current_.EndOffset = reader->offset_;
        reader->ready_.push_back(std::move(reader->current_));
        reader->current_ = TCsvRecord{};
        reader->in_record_ = false;
    }
};

TCsvReader::TCsvReader(std::istream& in, char delimiter)
    : in_(in), parser_(std::make_unique<TParser>()), delimiter_(delimiter) {
    if (delimiter_ != 0)
        csv_set_delim(&parser_->p, static_cast<unsigned char>(delimiter_));
}

TCsvReader::~TCsvReader() = default;

// Reads one physical line into buffer_ without its line feed, at most limit
// bytes of it (too_long tells that the line goes on). False at the end of the
// input when nothing was read.
bool TCsvReader::ReadLine(std::size_t limit, bool& had_newline, bool& too_long) {
    buffer_.clear();
    had_newline = false;
    too_long = false;
    std::streambuf* source = in_.rdbuf();
    for (;;) {
        const int c = source->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in_.setstate(std::ios::eofbit);
            return !buffer_.empty();
        }
        if (c == '\n') {
            had_newline = true;
            return true;
        }
        if (buffer_.size() >= limit) {
            too_long = true;
            return true;
        }
        buffer_.push_back(static_cast<char>(c));
    }
}

// Feeds the parser one physical line, so that each record knows its line.
// A line that is blank between records is skipped; inside a quoted field it
// is part of the field.
void TCsvReader::FeedLine() {
    const std::size_t room = MaxCsvRecordBytes - (in_record_ ? record_bytes_ : 0);
    bool had_newline = false;
    bool too_long = false;
    if (!ReadLine(room, had_newline, too_long)) {
        finished_ = true;
        const int failed = csv_fini(&parser_->p, TCsvCallbacks::Field, TCsvCallbacks::Record, this);
        if (field_too_long_)
            throw EBatchFileError(line_, "a field is longer than 64 KiB");
        if (failed != 0)
            throw EBatchFileError(current_.Line, "a quoted field has no closing quote");
        return;
    }
    ++line_;
    offset_ += buffer_.size() + (had_newline ? 1 : 0);
    if (line_ == 1 && buffer_.rfind("\xEF\xBB\xBF", 0) == 0)
        buffer_.erase(0, 3);
    if (!in_record_) {
        if (!too_long && IsBlank(buffer_))
            return;
        in_record_ = true;
        current_.Line = line_;
        record_bytes_ = 0;
        if (delimiter_ == 0) {
            // The header decides: a ';' and no ',' is a file from a
            // spreadsheet that writes the decimal comma.
            const bool semicolons =
                buffer_.find(',') == std::string::npos && buffer_.find(';') != std::string::npos;
            delimiter_ = semicolons ? ';' : ',';
            csv_set_delim(&parser_->p, static_cast<unsigned char>(delimiter_));
        }
    }
    record_bytes_ += buffer_.size() + (had_newline ? 1 : 0);
    if (had_newline)
        buffer_.push_back('\n');
    const std::size_t used = csv_parse(&parser_->p, buffer_.data(), buffer_.size(),
                                       TCsvCallbacks::Field, TCsvCallbacks::Record, this);
    if (used != buffer_.size())
        throw EBatchFileError(line_, "a quote inside a field that is not quoted, or text after "
                                     "a closing quote");
    if (field_too_long_ || parser_->p.entry_pos > MaxCsvFieldBytes)
        throw EBatchFileError(line_, "a field is longer than 64 KiB");
    if (too_many_fields_)
        throw EBatchFileError(line_,
                              "a row has more than " + std::to_string(MaxCsvFields) + " fields");
    if (too_long)
        throw EBatchFileError(line_, current_.Line == line_
                                         ? std::string("the line is longer than 1 MiB")
                                         : "the record that starts on line " +
                                               std::to_string(current_.Line) +
                                               " is longer than 1 MiB");
}

bool TCsvReader::Next(TCsvRecord& record) {
    while (ready_.empty() && !finished_)
        FeedLine();
    if (ready_.empty())
        return false;
    record = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

std::string CsvField(const std::string& text, char delimiter) {
    bool quote = !text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                   text.back() == ' ' || text.back() == '\t');
    for (char c : text)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n')
            quote = true;
    if (!quote)
        return text;
    std::string out(2 * text.size() + 2, '\0');
    out.resize(csv_write(out.data(), out.size(), text.data(), text.size()));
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
