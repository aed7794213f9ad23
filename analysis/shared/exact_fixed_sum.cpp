// The order-independent sum of terms in [0, 1] (see exact_fixed_sum.h).
#include "analysis/shared/exact_fixed_sum.h"

#include <cmath>

// Unsigned addition wraps modulo 2^64, so the low word ends up smaller than it was exactly when a
// carry is due: 2^64 - 1 plus 2 gives 1, and the high word takes the extra 1.
void TExactFixedSum::AddWords(std::uint64_t high, std::uint64_t low) {
    const std::uint64_t before = low_;
    low_ += low;
    high_ += high + (low_ < before ? 1 : 0);
}

void TExactFixedSum::Add(long double value) {
    // A NaN fails both comparisons and so counts as 0.
    const long double clamped = value > 1 ? 1.0L : (value > 0 ? value : 0.0L);
    // 2^62 * clamped is at most 2^62, exact in a long double's 64-bit
    // significand before rounding to a whole number.
    const auto units =
        static_cast<std::uint64_t>(std::nearbyint(std::ldexp(clamped, FractionBits)));
    AddWords(0, units);
}

void TExactFixedSum::Add(const TExactFixedSum& other) {
    AddWords(other.high_, other.low_);
}

long double TExactFixedSum::Value() const {
    // One unit of the high word is 2^64 units of 2^-62, which is 4: a high word of 1 and a low
    // word of 2^62 give 4 + 1 = 5.
    return std::ldexp(static_cast<long double>(high_), 64 - FractionBits) +
           std::ldexp(static_cast<long double>(low_), -FractionBits);
}

long double TExactFixedSum::Mean(std::int64_t count) const {
    return Value() / static_cast<long double>(count);
}

std::string TExactFixedSum::Hex() const {
    static const char* const Digits = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // Digit i counts from the least significant end, so the text is filled right to left, the
        // high word in characters 0 to 15 and the low word in 16 to 31.
        text[static_cast<std::size_t>(15 - i)] = Digits[(high_ >> (4 * i)) & 15U];
        text[static_cast<std::size_t>(31 - i)] = Digits[(low_ >> (4 * i)) & 15U];
    }
    return text;
}

// Accepts just the form Hex writes, so uppercase digits are refused; sum stays untouched unless
// all 32 characters are read.
bool TExactFixedSum::FromHex(const std::string& text, TExactFixedSum& sum) {
    if (text.size() != 32) {
        return false;
    }
    std::uint64_t words[2] = {0, 0};
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            return false;
        }
        words[i / 16] = (words[i / 16] << 4) | digit;
    }
    sum.high_ = words[0];
    sum.low_ = words[1];
    return true;
}
