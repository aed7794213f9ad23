// Text in Unicode's normalization form C (composed), so that two names that
// look the same compare equal: "Gedächtnis" typed with the precomposed ä
// (U+00E4) or as a followed by the combining diaeresis (U+0308, as some
// keyboards and file systems write it).
#pragma once

#include <string>
#include <string_view>

// text in NFC (Unicode Standard Annex #15). With the utf8proc library (the
// Linux builds) the whole normalization; without it (the web page and the
// Windows build) a Latin letter followed by combining marks is composed pair
// by pair from the Latin blocks' canonical compositions (U+00C0 to U+024F and
// U+1E00 to U+1EFF), which covers the names of Europe's languages; other
// text is left as it is. Text that is not UTF-8 comes back unchanged.
std::string NfcNormalized(std::string_view text);
