/*
 * Reads a file into memory in 64 KiB pieces. The pieces gather in a local string that is moved to
 * `bytes` at the very end, so after a failure or an oversized file the caller's string is
 * unchanged.
 */
#include "platform/files/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace files {

ReadOutcome readFileUpTo(const std::string& path, size_t limit, std::string& bytes,
                         std::string& cause) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        cause = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    std::string text;
    char buffer[65536];
    size_t got = 0;
    // One buffer past the limit is enough to know the file is too large.
    while (text.size() <= limit && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may overwrite errno.
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        cause = std::strerror(readErrno);
        return ReadOutcome::Failed;
    }
    if (text.size() > limit) {
        return ReadOutcome::TooLarge;
    }
    bytes = std::move(text);
    return ReadOutcome::Read;
}

} // namespace files
