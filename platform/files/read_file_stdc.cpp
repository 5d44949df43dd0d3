/*
 * Reads an input file under a size limit and words the reason when that does not work.
 * readFileUpTo does the reading and returns an outcome; readWholeFile calls it and turns the two
 * bad outcomes into a message that quotes the path.
 */
#include "platform/files/read_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/quote.h"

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
    // Kept now, because fclose may change errno.
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        cause = std::strerror(readErrno);
        return ReadOutcome::Failed;
    }
    // With a limit of 100000 and a file of 200000 bytes, the loop stops at 131072 and the file is
    // refused here.
    if (text.size() > limit) {
        return ReadOutcome::TooLarge;
    }
    bytes = std::move(text);
    return ReadOutcome::Read;
}

bool readWholeFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    std::string cause;
    switch (readFileUpTo(path, limit, bytes, cause)) {
    case ReadOutcome::Read:
        return true;
    case ReadOutcome::Failed:
        error = "cannot read " + inQuotes(path) + ": " + cause;
        return false;
    // `cause` is empty for this outcome, so the message is built from the limit.
    case ReadOutcome::TooLarge:
        break;
    }
    error = "cannot read " + inQuotes(path) + ": larger than " + std::to_string(limit) +
            " bytes, more than any input of this tool";
    return false;
}

} // namespace files
