// The values of a stream that cannot be read twice (a pipe), kept in order
// for a second pass: the first million in memory, the rest in a temporary
// file, so that the memory stays small however long the stream is. Each
// value comes back with every bit it had.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

class TKeptValues {
public:
    TKeptValues() = default;
    TKeptValues(const TKeptValues&) = delete;
    TKeptValues& operator=(const TKeptValues&) = delete;
    ~TKeptValues();

    // Appends values; raises std::runtime_error when the temporary file
    // cannot be written (a full disk).
    void Append(const double* values, std::size_t count);

    // Reads the values back in order, count at a time (the values of one
    // row), handing each group to take; raises std::runtime_error on a read
    // error of the temporary file.
    template <class TTake>
    void ForEach(std::size_t count, TTake&& take) {
        std::vector<double> row(count);
        std::size_t from_memory = 0;
        Rewind();
        for (std::size_t done = 0; done < total_; done += count) {
            if (from_memory + count <= memory_.size()) {
                take(memory_.data() + from_memory);
                from_memory += count;
            } else {
                ReadFromFile(row.data(), count);
                take(row.data());
            }
        }
    }

private:
    void Rewind();
    void ReadFromFile(double* values, std::size_t count);

    static constexpr std::size_t MemoryValues = std::size_t{1} << 20; // 8 MiB
    std::vector<double> memory_;
    std::FILE* file_ = nullptr;
    std::size_t total_ = 0;
};
