// The checksum of an input file that ties the parts of a sharded run to the
// same input: the 64-bit FNV-1a hash of the file's bytes
// (file_io/input_checksum.h), as 16 lower-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

#include "file_io/bounded_input.h"
#include "file_io/input_checksum.h"

// A hash as the checksum writes it: 16 lower-case hexadecimal digits.
std::string ChecksumText(std::uint64_t hash);

// The checksum of the file at path, read through the bounded reader as a
// sharded run's input; false with error set when it cannot be read. Every shard
// reads the same input again, so it must be a regular file: a named pipe (read
// once, and it would hang the next reader) and standard input are refused.
bool FileChecksum(const std::string& path, std::string& checksum, std::string& error);
