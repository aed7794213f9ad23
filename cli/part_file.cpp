#include "cli/part_file.h"

#include <charconv>
#include <ios>

#include "file_io/bounded_input.h"

namespace {

const char* const Magic = "tarvelin-part";
const char* const FormatNumber = "1";

// A field longer than this is damage, not data: no row or count comes near.
constexpr std::int64_t MaxFieldBytes = std::int64_t{1} << 30;

} // namespace

void TPartWriter::Field(const std::string& text) {
    out_ << text.size() << ':';
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_ << '\n';
}

void TPartWriter::Number(std::int64_t value) {
    Field(std::to_string(value));
}

void TPartWriter::Header(const TPartHeader& header) {
    Field(Magic);
    Field(FormatNumber);
    Field(header.Kind);
    Field(header.Version);
    Number(header.Index);
    Number(header.Count);
    // The number goes before the items, because nothing else tells the reader where the list ends.
    Number(static_cast<std::int64_t>(header.Command.size()));
    for (const std::string& arg : header.Command)
        Field(arg);
    Number(static_cast<std::int64_t>(header.Inputs.size()));
    for (const auto& [name, checksum] : header.Inputs) {
        Field(name);
        Field(checksum);
    }
}

std::string TPartReader::Field() {
    // The bounded reader ends an input past its limit with its own
    // exception, and a read error with the file buffer's: here either is a
    // fault of the part, which the caller names.
    try {
        return ReadField();
    } catch (const EPartFileError&) {
        throw;
    } catch (const EInputFileError& e) {
        throw EPartFileError(e.what());
    } catch (const std::ios_base::failure& e) {
        throw EPartFileError("it cannot be read: " + e.code().message());
    }
}

std::string TPartReader::ReadField() {
    // Straight from the stream's buffer: a merge reads millions of fields,
    // and the stream's own get and read check its state on every call.
    std::streambuf& in = *in_.rdbuf();
    using traits = std::char_traits<char>;
    std::int64_t size = 0;
    int digits = 0;
    for (;;) {
        const traits::int_type c = in.sbumpc();
        if (traits::eq_int_type(c, traits::eof()))
            throw EPartFileError(digits == 0 ? "it ends too soon (the shard did not finish?)"
                                             : "it is damaged (cut inside a field)");
        if (c == ':' && digits > 0)
            break;
        if (c < '0' || c > '9' || ++digits > 10)
            throw EPartFileError("it is damaged (a field's length is not a number)");
        size = size * 10 + (c - '0');
    }
    if (size > MaxFieldBytes)
        throw EPartFileError("it is damaged (a field is too long)");
    // The length is the file's word, not yet its bytes: the field grows by
    // what is read, a block at a time, so that a damaged length costs no
    // more memory than the file holds.
    constexpr std::int64_t Block = std::int64_t{1} << 16;
    std::string text;
    for (std::int64_t left = size; left > 0;) {
        const std::int64_t want = left < Block ? left : Block;
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(want));
        if (in.sgetn(text.data() + at, static_cast<std::streamsize>(want)) !=
            static_cast<std::streamsize>(want))
            throw EPartFileError("it is damaged (cut inside a field)");
        left -= want;
    }
    if (!traits::eq_int_type(in.sbumpc(), traits::to_int_type('\n')))
        throw EPartFileError("it is damaged (cut inside a field)");
    return text;
}

std::int64_t TPartReader::Number() {
    const std::string text = Field();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by end, and a
    // number too large for 64 bits by error. A minus sign passes.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw EPartFileError("it is damaged (\"" + text.substr(0, 40) + "\" is not a count)");
    return value;
}

void TPartReader::Expect(const std::string& expected) {
    if (Field() != expected)
        throw EPartFileError("it is damaged (\"" + expected + "\" expected)");
}

TPartHeader TPartReader::Header() {
    TPartHeader header;
    // Failures of the field itself, such as a bad length in some unrelated file, get the same
    // message as a wrong first word. The empty text is replaced before it leaves.
    try {
        if (Field() != Magic)
            throw EPartFileError("");
    } catch (const EPartFileError&) {
        throw EPartFileError("it is not a part file of tarvelin-cli");
    }
    if (Field() != FormatNumber)
        throw EPartFileError("it was written in another form of part file");
    header.Kind = Field();
    header.Version = Field();
    header.Index = Number();
    header.Count = Number();
    if (header.Count < 1 || header.Index < 1 || header.Index > header.Count)
        throw EPartFileError("it is damaged (its shard is not I of N)");
    const std::int64_t args = Number();
    for (std::int64_t i = 0; i < args; ++i)
        header.Command.push_back(Field());
    const std::int64_t inputs = Number();
    for (std::int64_t i = 0; i < inputs; ++i) {
        // The name is read in a statement of its own, since the order in which function arguments
        // are evaluated is not fixed and the checksum could be read first.
        std::string name = Field();
        header.Inputs.emplace_back(std::move(name), Field());
    }
    return header;
}

// The first difference found is the one reported. Index is not compared, since the shards of one
// run differ in it.
std::string PartMismatch(const TPartHeader& first, const TPartHeader& other) {
    if (other.Kind != first.Kind)
        return "it is a part of a " + other.Kind + " run, not of a " + first.Kind + " run";
    if (other.Version != first.Version)
        return "it was written by tarvelin-cli " + other.Version + ", the other by " +
               first.Version;
    if (other.Command != first.Command)
        return "its command differs";
    if (other.Inputs.size() != first.Inputs.size())
        return "its inputs differ";
    for (std::size_t i = 0; i < first.Inputs.size(); ++i) {
        // The checksum decides and the name serves the message, so the same data under another
        // path still matches.
        if (other.Inputs[i].second != first.Inputs[i].second)
            return "its input " + other.Inputs[i].first + " has other contents";
    }
    if (other.Count != first.Count)
        return "it is one of " + std::to_string(other.Count) + " shards, not of " +
               std::to_string(first.Count);
    return "";
}
