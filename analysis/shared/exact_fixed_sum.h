// A sum of numbers in [0, 1] that does not depend on the order of its terms:
// each term is rounded once to a whole number of units of 2^-62 and the
// whole numbers are added exactly in 128 bits (two 64-bit words with the
// carry). Integer addition is associative, so runs added on any thread, in
// any order, or in separate processes whose sums are added later give the
// same bits.
//
// Accuracy: each term is off by at most 2^-63 (half a unit), so the mean of
// N terms is within 2^-63 of the mean of the exact terms, far below the
// double it is reported as. 2^64 terms of 1 would fill the words; the
// simulations here add at most a few million.
#pragma once

#include <cstdint>
#include <string>

class TExactFixedSum {
public:
    static constexpr int FractionBits = 62;

    // Adds value (clamped to [0, 1]) rounded to the nearest unit of 2^-62.
    void Add(long double value);
    // Adds another sum.
    void Add(const TExactFixedSum& other);

    // The sum divided by count (> 0), rounded once to long double.
    long double Mean(std::int64_t count) const;
    long double Value() const;

    // The 128-bit integer as 32 hexadecimal digits, for a part file, and
    // back; false for a text that is not one.
    std::string Hex() const;
    static bool FromHex(const std::string& text, TExactFixedSum& sum);

    std::uint64_t High() const { return high_; }
    std::uint64_t Low() const { return low_; }
    friend bool operator==(const TExactFixedSum&, const TExactFixedSum&) = default;

private:
    void AddWords(std::uint64_t high, std::uint64_t low);
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};
