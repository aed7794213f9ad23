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
    static void Field(void* text, std::size_t length, void* data) {
        auto* reader = static_cast<TCsvReader*>(data);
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

TCsvReader::TCsvReader(std::istream& in) : in_(in), parser_(std::make_unique<TParser>()) {}

TCsvReader::~TCsvReader() = default;

// Feeds the parser one physical line, so that each record knows its line.
// A line that is blank between records is skipped; inside a quoted field it
// is part of the field.
void TCsvReader::FeedLine() {
    if (!std::getline(in_, buffer_)) {
        if (in_.bad())
            throw EBatchFileError(line_ + 1, "the file could not be read");
        finished_ = true;
        if (csv_fini(&parser_->p, TCsvCallbacks::Field, TCsvCallbacks::Record, this) != 0)
            throw EBatchFileError(current_.Line, "a quoted field has no closing quote");
        return;
    }
    const bool had_newline = !in_.eof();
    ++line_;
    offset_ += buffer_.size() + (had_newline ? 1 : 0);
    if (line_ == 1 && buffer_.rfind("\xEF\xBB\xBF", 0) == 0)
        buffer_.erase(0, 3);
    if (!in_record_) {
        if (IsBlank(buffer_))
            return;
        in_record_ = true;
        current_.Line = line_;
    }
    if (had_newline)
        buffer_.push_back('\n');
    const std::size_t used = csv_parse(&parser_->p, buffer_.data(), buffer_.size(),
                                       TCsvCallbacks::Field, TCsvCallbacks::Record, this);
    if (used != buffer_.size())
        throw EBatchFileError(line_, "a quote inside a field that is not quoted, or text after "
                                     "a closing quote");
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

std::string CsvField(const std::string& text) {
    bool quote = !text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                   text.back() == ' ' || text.back() == '\t');
    for (char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            quote = true;
    if (!quote)
        return text;
    std::string out(2 * text.size() + 2, '\0');
    out.resize(csv_write(out.data(), out.size(), text.data(), text.size()));
    return out;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    line += '\n';
    return line;
}
