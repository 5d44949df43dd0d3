// Reading a whole input file with a limit on its size, in plain C stdio, so
// that every platform can use it (the key scripts' @FILE, the tools' inputs).
#pragma once

#include <cstddef>
#include <string>

namespace files {

enum class ReadOutcome { Read, Failed, TooLarge };

// Reads the file at `path` into `bytes` when it holds at most `limit` bytes.
// Failed: `cause` says why (missing, a folder, a read error).
ReadOutcome readFileUpTo(const std::string& path, size_t limit, std::string& bytes,
                         std::string& cause);

// Reads a whole input file of at most `limit` bytes into `bytes`. False with
// a message naming the file and the cause (missing, a folder, too large, a
// read error) otherwise.
bool readWholeFile(const std::string& path, size_t limit, std::string& bytes, std::string& error);

} // namespace files
