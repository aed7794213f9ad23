// The streaming CSV reader: a line at a time into a quoting state machine.
#include "analysis/shared/csv_reader.h"

#include "file_io/text_encoding.h"

#include <ios>
#include <system_error>

namespace {

bool IsBlank(const std::string& line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

ECsvFileError::ECsvFileError(long line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line_(line) {}

// A strict RFC 4180 parser, fed a piece of text at a time; a state machine
// that remembers where the last piece left off. CR and LF each end a record
// outside quotes, so CRLF ends one and an empty line ends none. A quote may
// only open a field, close it, or stand doubled inside a quoted field. Spaces
// are ordinary characters: they stay in the field where they stand.
struct TCsvReader::TParser {
    enum class EState {
        RowNotBegun,   // at the start of a record
        FieldNotBegun, // after a separator
        FieldBegun,    // inside a field, quoted or not
        QuoteInQuoted, // after a quote inside a quoted field: its end or a doubled quote
    };
    EState state = EState::RowNotBegun;
    bool quoted = false;
    std::string field;

    // An over-long field or record is only noted here; FeedLine reports it
    // with its line once the line is parsed.
    void EndField(TCsvReader& reader) {
        if (field.size() > MaxCsvFieldBytes)
            reader.field_too_long_ = true;
        else if (reader.current_.Fields.size() >= MaxCsvFields)
            reader.too_many_fields_ = true;
        else
            reader.current_.Fields.push_back(std::move(field));
        field.clear();
        quoted = false;
        state = EState::FieldNotBegun;
    }

    void EndRecord(TCsvReader& reader) {
        reader.current_.EndOffset = reader.offset_;
        reader.ready_.push_back(std::move(reader.current_));
        reader.current_ = TCsvRecord{};
        reader.in_record_ = false;
        state = EState::RowNotBegun;
    }

    // Returns the number of bytes accepted: all of them, or those before the
    // first quote that breaks the rules.
    std::size_t Parse(const std::string& text, char delimiter, TCsvReader& reader) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            switch (state) {
            case EState::RowNotBegun:
            case EState::FieldNotBegun:
                if (IsLineEnd(c)) {
                    if (state == EState::FieldNotBegun) {
                        EndField(reader);
                        EndRecord(reader);
                    }
                } else if (c == delimiter) {
                    EndField(reader);
                } else {
                    state = EState::FieldBegun;
                    quoted = c == '"';
                    if (!quoted)
                        field.push_back(c);
                }
                break;
            case EState::FieldBegun:
                if (quoted) {
                    if (c == '"')
                        state = EState::QuoteInQuoted;
                    else
                        field.push_back(c);
                } else if (c == '"') {
                    return i;
                } else if (c == delimiter) {
                    EndField(reader);
                } else if (IsLineEnd(c)) {
                    EndField(reader);
                    EndRecord(reader);
                } else {
                    field.push_back(c);
                }
                break;
            case EState::QuoteInQuoted:
                if (c == '"') {
                    field.push_back(c);
                    state = EState::FieldBegun;
                } else if (c == delimiter) {
                    EndField(reader);
                } else if (IsLineEnd(c)) {
                    EndField(reader);
                    EndRecord(reader);
                } else {
                    return i;
                }
                break;
            }
        }
        return text.size();
    }

    // Ends the last record at the end of the input; false when a quoted field
    // is still open.
    bool Finish(TCsvReader& reader) {
        if (state == EState::FieldBegun && quoted)
            return false;
        if (state != EState::RowNotBegun) {
            EndField(reader);
            EndRecord(reader);
        }
        return true;
    }
};

TCsvReader::TCsvReader(std::istream& in, char delimiter)
    : in_(in), parser_(std::make_unique<TParser>()), delimiter_(delimiter) {
    format_.Delimiter = delimiter;
}

TCsvReader::TCsvReader(std::istream& in, const TCsvFormat& format)
    : in_(in), parser_(std::make_unique<TParser>()), delimiter_(format.Delimiter), format_(format) {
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
    if (source == nullptr)
        throw ECsvFileError(line_ + 1, "the file could not be read");
    for (;;) {
        int c = 0;
        try {
            c = source->sbumpc();
        } catch (const std::ios_base::failure& e) {
            // A folder, a file that vanished or a device error: the standard
            // library raises this from the read itself.
            const std::string reason = e.code().category() == std::system_category() ||
                                               e.code().category() == std::generic_category()
                                           ? e.code().message()
                                           : std::string(e.what());
            throw ECsvFileError(line_ + 1, "the file could not be read: " + reason);
        } catch (const std::exception& e) {
            throw ECsvFileError(line_ + 1, std::string("the file could not be read: ") + e.what());
        }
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
        const bool closed = parser_->Finish(*this);
        if (field_too_long_)
            throw ECsvFileError(line_, "a field is longer than 64 KiB");
        if (!closed)
            throw ECsvFileError(current_.Line, "a quoted field has no closing quote");
        return;
    }
    ++line_;
    offset_ += buffer_.size() + (had_newline ? 1 : 0);
    if (line_ == 1 && buffer_.rfind("\xEF\xBB\xBF", 0) == 0)
        buffer_.erase(0, 3);
    if (!too_long && FirstInvalidUtf8(buffer_) != std::string::npos) {
        buffer_ = Windows1252ToUtf8(buffer_);
        windows1252_ = true;
    }
    if (!in_record_) {
        if (!too_long && IsBlank(buffer_))
            return;
        in_record_ = true;
        current_.Line = line_;
        record_bytes_ = 0;
        if (delimiter_ == 0) {
            // The header decides: a ';' and no ',' outside quotes is a file
            // from a spreadsheet that writes the decimal comma (a quoted
            // column name may hold either).
            delimiter_ = CsvDelimiterFor(format_, buffer_);
        }
    }
    record_bytes_ += buffer_.size() + (had_newline ? 1 : 0);
    if (had_newline)
        buffer_.push_back('\n');
    const std::size_t used = parser_->Parse(buffer_, delimiter_, *this);
    if (used != buffer_.size())
        throw ECsvFileError(line_, "a quote inside a field that is not quoted, or text after "
                                   "a closing quote");
    if (field_too_long_ || parser_->field.size() > MaxCsvFieldBytes)
        throw ECsvFileError(line_, "a field is longer than 64 KiB");
    if (too_many_fields_)
        throw ECsvFileError(line_,
                            "a row has more than " + std::to_string(MaxCsvFields) + " fields");
    if (too_long)
        throw ECsvFileError(line_, current_.Line == line_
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

std::string TrimmedField(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
