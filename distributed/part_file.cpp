/*
 * Writes and reads a sequence of length-prefixed fields closed by a checksum of everything before
 * it. TPartWriter feeds the same bytes to the hash and the stream, and Seal, called last, appends
 * the digest as one more field. TPartReader verifies that digest over the whole content while it
 * is constructed, then hands out fields in order from the first byte. Its at_ counts the bytes
 * consumed and end_ marks where the checksum begins, so the two must move in step with the
 * stream's own position.
 */
#include "distributed/part_file.h"

#include <algorithm>
#include <charconv>
#include <ios>

#include "file_io/bounded_input.h"

// xxHash compiled into this file alone (its header-only form).
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

const char* const Magic = "tarvelin-part";
// Compared as text, and Check reads exactly four bytes for its field ("1:2\n"); a number of two
// digits would need a longer read there.
const char* const FormatNumber = "2";
// The format of the parts before the checksum.
const char* const UncheckedFormatNumber = "1";

// The checksum field: "16:", 16 hexadecimal digits, a line feed.
constexpr std::size_t ChecksumDigits = 16;
// 3 + 16 + 1 = 20 bytes. The fixed size is what lets the reader find the checksum by counting back
// from the end.
constexpr std::size_t ChecksumFieldBytes = 3 + ChecksumDigits + 1;
// The shortest field: "0:" and its line feed.
constexpr std::int64_t MinFieldBytes = 3;

// "csv" becomes "3:csv" and a line feed. The length counts bytes, so the text may itself hold
// colons or line feeds.
std::string FieldText(std::string_view text) {
    return std::to_string(text.size()) + ':' + std::string(text) + '\n';
}

// Fills from the last digit backwards and keeps leading zeros: 255 gives fourteen zeros and "ff".
std::string HexDigits(std::uint64_t value) {
    std::string text(ChecksumDigits, '0');
    for (std::size_t digit = ChecksumDigits; digit-- > 0; value >>= 4)
        text[digit] = "0123456789abcdef"[value & 15];
    return text;
}

XXH3_state_t* HashState(void* state) {
    return static_cast<XXH3_state_t*>(state);
}

} // namespace

// A fresh state has to be reset before its first update. If the allocation fails the constructor
// throws, and no destructor runs on the null state.
TPartWriter::TPartWriter(std::ostream& out) : out_(out), hash_(XXH3_createState()) {
    if (hash_ == nullptr)
        throw std::bad_alloc();
    XXH3_64bits_reset(HashState(hash_));
}

TPartWriter::~TPartWriter() {
    XXH3_freeState(HashState(hash_));
}

// The one path for content bytes: writing to out_ elsewhere would leave bytes out of the hash, and
// the reader would refuse the part.
void TPartWriter::Put(const char* bytes, std::size_t size) {
    XXH3_64bits_update(HashState(hash_), bytes, size);
    out_.write(bytes, static_cast<std::streamsize>(size));
}

// Puts the same bytes as FieldText without building a string. One byte of the buffer is held back
// from to_chars so that the colon always fits after the digits.
void TPartWriter::Field(std::string_view text) {
    char length[24];
    const auto end = std::to_chars(length, length + sizeof length - 1, text.size()).ptr;
    *end = ':';
    Put(length, static_cast<std::size_t>(end - length) + 1);
    Put(text.data(), text.size());
    Put("\n", 1);
}

void TPartWriter::Number(std::int64_t value) {
    Field(std::to_string(value));
}

// TPartReader::Header reads these in the same order. Each list is preceded by its length, as
// nothing else marks where it ends.
void TPartWriter::Header(const TPartHeader& header) {
    Field(Magic);
    Field(FormatNumber);
    Field(header.Kind);
    Field(header.Version);
    Number(header.Index);
    Number(header.Count);
    Number(static_cast<std::int64_t>(header.Command.size()));
    for (const std::string& arg : header.Command)
        Field(arg);
    Number(static_cast<std::int64_t>(header.Inputs.size()));
    for (const auto& [name, checksum] : header.Inputs) {
        Field(name);
        Field(checksum);
    }
}

// Goes round Put, since the checksum does not cover itself. Nothing may be written afterwards: the
// reader takes the last 20 bytes as this field.
void TPartWriter::Seal() {
    const std::string checksum = FieldText(HexDigits(XXH3_64bits_digest(HashState(hash_))));
    out_.write(checksum.data(), static_cast<std::streamsize>(checksum.size()));
}

namespace {

// The bounded reader ends an input past its limit with its own exception,
// and a read error with the file buffer's: for a part either is a fault of
// the part, which the caller names.
template <typename Read>
auto AsPartFault(Read read) {
    // A fault already worded for the part passes through unchanged; the two handlers after it
    // reword the input's own errors.
    try {
        return read();
    } catch (const EPartFileError&) {
        throw;
    } catch (const EInputFileError& e) {
        throw EPartFileError(e.what());
    } catch (const std::ios_base::failure& e) {
        throw EPartFileError("it cannot be read: " + e.code().message());
    }
}

} // namespace

// A seekable stream is read in place, so it must outlive the reader. One that cannot seek is
// replaced by the copy in held_.
TPartReader::TPartReader(std::istream& in) : in_(&in) {
    AsPartFault([&] {
        Open(in);
        return 0;
    });
}

void TPartReader::Open(std::istream& in) {
    // Seeking to the end serves as the test for a seekable stream, as Check needs the size and
    // several passes.
    in.seekg(0, std::ios::end);
    const std::istream::pos_type size = in.tellg();
    in.seekg(0);
    if (size == std::istream::pos_type(-1) || !in) {
        // A pipe: its bytes are read once, into memory.
        in.clear();
        // The failed seek left the stream in a failed state, and without the clear above every
        // read would return nothing.
        std::string content;
        char buffer[1 << 16];
        // The last, short block makes read fail although it delivered bytes, hence the gcount
        // test: 70000 bytes arrive as 65536 and then 4464.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            content.append(buffer, static_cast<std::size_t>(in.gcount()));
        // The fail and end-of-file bits are expected after the loop; the bad bit alone tells of a
        // read error.
        if (in.bad())
            throw EPartFileError("it could not be read");
        held_ = std::make_unique<std::istringstream>(std::move(content));
        in_ = held_.get();
    }
    Check();
}

TPartReader::TPartReader(std::string content)
    : held_(std::make_unique<std::istringstream>(std::move(content))), in_(held_.get()) {
    Check();
}

// Tests the form first, so that a foreign file or an older part gets its own message and not one
// about damage. On success the stream is back at its start and end_ excludes the checksum.
void TPartReader::Check() {
    std::istream& in = *in_;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(static_cast<std::streamoff>(in.tellg()));
    in.seekg(0);
    // The form: the magic and the format's number.
    const std::string magic = FieldText(Magic);
    // The magic's field is 17 bytes and the format's 4, so 21 are read. With the 20 of the
    // checksum, a part shorter than 41 bytes is refused below as cut.
    std::string start(magic.size() + 4, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    // A file shorter than this read sets the fail bit, which would make the later seek fail too.
    in.clear();
    if (start.compare(0, magic.size(), magic) != 0 || start.size() < magic.size())
        throw EPartFileError("it is not a part file of tarvelin-cli");
    const std::string_view format = std::string_view(start).substr(magic.size());
    if (format == FieldText(UncheckedFormatNumber))
        throw EPartFileError("it was written by an older version of tarvelin-cli, whose parts "
                             "carry no checksum: run its shard again with this version");
    if (format != FieldText(FormatNumber))
        throw EPartFileError("it was written in another form of part file");
    // The checksum is checked before anything else of the part is read.
    const char* const cut = "it is cut short or damaged: it does not end with its checksum "
                            "(did the shard finish?)";
    if (size < start.size() + ChecksumFieldBytes)
        throw EPartFileError(cut);
    // The size test above keeps this subtraction from wrapping round.
    end_ = size - ChecksumFieldBytes;
    XXH3_state_t* const state = XXH3_createState();
    if (state == nullptr)
        throw std::bad_alloc();
    XXH3_64bits_reset(state);
    in.seekg(0);
    char buffer[1 << 16];
    std::uint64_t left = end_;
    // Each read is capped at what is left, so the hash stops exactly at end_ and the stream then
    // stands on the checksum field.
    while (left > 0 && in.read(buffer, static_cast<std::streamsize>(
                                           std::min<std::uint64_t>(left, sizeof buffer)))) {
        XXH3_64bits_update(state, buffer, static_cast<std::size_t>(in.gcount()));
        left -= static_cast<std::uint64_t>(in.gcount());
    }
    const std::uint64_t computed = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    char field[ChecksumFieldBytes];
    if (left > 0 || !in.read(field, sizeof field))
        throw EPartFileError(in.bad() ? "it could not be read" : cut);
    const std::string_view text(field, sizeof field);
    const std::string_view digits = text.substr(3, ChecksumDigits);
    std::uint64_t recorded = 0;
    const auto [digits_end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), recorded, 16);
    // Comparing with HexDigits(recorded) rejects upper-case digits, which from_chars would accept,
    // so a checksum has one valid spelling.
    if (text.substr(0, 3) != "16:" || text.back() != '\n' || error != std::errc() ||
        digits_end != digits.data() + digits.size() || digits != HexDigits(recorded))
        throw EPartFileError(cut);
    if (computed != recorded)
        throw EPartFileError("it is damaged: its content does not match its checksum");
    in.clear();
    in.seekg(0);
    at_ = 0;
}

// ReadField works on the stream's buffer directly, so an exception from the buffer comes straight
// out of it and is translated here.
std::string TPartReader::Field() {
    return AsPartFault([&] { return ReadField(); });
}

std::string TPartReader::ReadField() {
    // Straight from the stream's buffer: a merge reads millions of fields,
    // and the stream's own get and read check its state on every call.
    std::streambuf& in = *in_->rdbuf();
    using traits = std::char_traits<char>;
    std::uint64_t size = 0;
    int digits = 0;
    for (;;) {
        // Stopping at end_ keeps the checksum from being read as a field.
        const traits::int_type c = at_ < end_ ? in.sbumpc() : traits::eof();
        if (traits::eq_int_type(c, traits::eof()))
            throw EPartFileError(digits == 0 ? "it ends too soon"
                                             : "it is damaged (cut inside a field)");
        ++at_;
        if (c == ':' && digits > 0)
            break;
        // A colon with no digit before it also ends up here. Ten digits at most keep size below
        // 10^10, so the multiplication cannot overflow.
        if (c < '0' || c > '9' || ++digits > 10)
            throw EPartFileError("it is damaged (a field's length is not a number)");
        size = size * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // The length is checked against what the part holds before anything is
    // made of it.
    if (size >= end_ - at_)
        throw EPartFileError("it is damaged (cut inside a field)");
    // The test above uses >= because the line feed needs a byte too: with 4 bytes left, a length
    // of 3 fits and 4 does not.
    std::string text(static_cast<std::size_t>(size), '\0');
    if (in.sgetn(text.data(), static_cast<std::streamsize>(size)) !=
            static_cast<std::streamsize>(size) ||
        !traits::eq_int_type(in.sbumpc(), traits::to_int_type('\n')))
        throw EPartFileError("it is damaged (cut inside a field)");
    at_ += size + 1;
    return text;
}

// Takes a whole field as a signed decimal. Negative values pass, so callers that need a range
// check it themselves.
std::int64_t TPartReader::Number() {
    const std::string text = Field();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw EPartFileError("it is damaged (\"" + text.substr(0, 40) + "\" is not a count)");
    return value;
}

// Refuses a count that the remaining bytes could not hold, so callers may size or loop by it. With
// 240 bytes left and 8 fields an item, room is 240 / (3 * 8) = 10 and a count of 11 fails.
// min_fields must be at least 1, as it divides.
std::int64_t TPartReader::Count(std::int64_t most, std::int64_t min_fields) {
    const std::int64_t count = Number();
    const auto room = static_cast<std::int64_t>((end_ - at_) / static_cast<std::uint64_t>(
                                                    MinFieldBytes * min_fields));
    if (count < 0 || count > most || count > room)
        throw EPartFileError("it is damaged (a count out of range)");
    return count;
}

void TPartReader::Expect(const std::string& expected) {
    if (Field() != expected)
        throw EPartFileError("it is damaged (\"" + expected + "\" expected)");
}

// end_ lies before the checksum, so a part read to its last field has at_ equal to it.
void TPartReader::ExpectFinished() {
    if (at_ != end_)
        throw EPartFileError("it is damaged (it goes on after its end)");
}

// Must be the first read. It takes the magic and format again, although Check has compared them,
// to move past them. Shards are numbered from 1.
TPartHeader TPartReader::Header() {
    TPartHeader header;
    Expect(Magic);
    Expect(FormatNumber);
    header.Kind = Field();
    header.Version = Field();
    header.Index = Number();
    header.Count = Number();
    if (header.Count < 1 || header.Index < 1 || header.Index > header.Count)
        throw EPartFileError("it is damaged (its shard is not I of N)");
    const std::int64_t args = Count(1'000'000);
    for (std::int64_t i = 0; i < args; ++i)
        header.Command.push_back(Field());
    const std::int64_t inputs = Count(1'000'000, 2);
    for (std::int64_t i = 0; i < inputs; ++i) {
        // Read into a local first: two Field() calls as arguments of one call could run in either
        // order and swap name and checksum.
        std::string name = Field();
        header.Inputs.emplace_back(std::move(name), Field());
    }
    return header;
}

// Returns the first difference found, or an empty string when the parts belong together. The
// shard's index is not compared.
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
    // Inputs are matched by position and checksum, not by name, so the same file under another
    // path is accepted. The size test above keeps the index in range.
    for (std::size_t i = 0; i < first.Inputs.size(); ++i) {
        if (other.Inputs[i].second != first.Inputs[i].second)
            return "its input " + other.Inputs[i].first + " has other contents";
    }
    if (other.Count != first.Count)
        return "it is one of " + std::to_string(other.Count) + " shards, not of " +
               std::to_string(first.Count);
    return "";
}
