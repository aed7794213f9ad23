/*
 * Checks whether bytes are well-formed UTF-8 and converts single-byte Windows-1252 text to UTF-8.
 * The two functions share no state, and the conversion does not check its input: text that is
 * already UTF-8 would be encoded a second time.
 */
#include "file_io/text_encoding.h"

#include <cstdint>

std::size_t FirstInvalidUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range of its second byte.
        std::size_t length = 0;
        // The usual range of a continuation byte; the lead bytes E0, ED, F0 and F4 narrow it below
        // for the second byte only.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 are left out because they could only encode values below 0x80, which take one
        // byte.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // no overlong form
            if (c == 0xED)
                high = 0x9F; // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90; // no overlong form
            if (c == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return i;
        }
        // Must come before the reads below, which would run past the end of a text cut off inside
        // a sequence. The offset returned is the lead byte's: "a" followed by E2 82 gives 1.
        if (i + length > size)
            return i;
        if (byte(i + 1) < low || byte(i + 1) > high)
            return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

namespace {

// The code points of bytes 0x80 to 0x9F in Windows-1252 (bytes from 0xA0 on
// are Latin-1, the code point of the same number).
constexpr std::uint16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, enough for code up to 0xFFFF, which the 16-bit table and single
// bytes cannot exceed. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 on are negative and would pass the ASCII test, so
        // the value is made unsigned first. Byte 0x80 then takes table entry 0, and 0xE4 becomes
        // C3 A4.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else if (b < 0xA0)
            AppendUtf8(HighControls[b - 0x80], out);
        else
            AppendUtf8(b, out);
    }
    return out;
}
