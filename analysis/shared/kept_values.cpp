/*
 * Holds appended doubles in a vector until a batch would pass the limit, then sends that batch and
 * all later ones to a temporary file as raw bytes. Memory therefore has the earliest values, and a
 * reader takes them first, then the file from its start after Rewind.
 */
#include "analysis/shared/kept_values.h"

#include <stdexcept>

TKeptValues::~TKeptValues() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void TKeptValues::Append(const double* values, std::size_t count) {
    total_ += count;
    // A batch is never split, and once the file exists even a batch that would fit in memory goes
    // there; otherwise later values would be read back before earlier ones.
    if (file_ == nullptr && memory_.size() + count <= MemoryValues) {
        memory_.insert(memory_.end(), values, values + count);
        return;
    }
    if (file_ == nullptr) {
        // Removed by the system when closed, or when the program ends.
        file_ = std::tmpfile();
        if (file_ == nullptr)
            throw std::runtime_error("no temporary file could be made for the values of the "
                                     "controls read from a pipe");
    }
    if (std::fwrite(values, sizeof(double), count, file_) != count)
        throw std::runtime_error("the temporary file of the values of the controls read from a "
                                 "pipe could not be written (is the disk full?)");
}

void TKeptValues::Rewind() {
    // C requires a flush or a seek between writing and reading the same stream; with no file there
    // is nothing to rewind.
    if (file_ != nullptr && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
        throw std::runtime_error("the temporary file of the values of the controls read from a "
                                 "pipe could not be read back");
}

void TKeptValues::ReadFromFile(double* values, std::size_t count) {
    if (file_ == nullptr || std::fread(values, sizeof(double), count, file_) != count)
        throw std::runtime_error("the temporary file of the values of the controls read from a "
                                 "pipe could not be read back");
}
