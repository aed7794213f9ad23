// The encoding of a text read from a file. The program reads and writes
// UTF-8; a file a spreadsheet saved on Windows ("CSV (Trennzeichen-getrennt)"
// and the like) is in Windows-1252 instead, which is recognised because it is
// not valid UTF-8 and decoded as such.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The offset of the first byte of text that does not begin or continue a
// well-formed UTF-8 sequence (Unicode 15, table 3-7: no overlong forms, no
// surrogates, nothing above U+10FFFF), or npos when the whole text is UTF-8.
std::size_t FirstInvalidUtf8(std::string_view text);

// text read as Windows-1252, written as UTF-8. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of
// the same number, as Windows' own conversion does.
std::string Windows1252ToUtf8(std::string_view text);
