/*
 * Flushes stdout and turns a failure, new or from an earlier write, into a message.
 */
#include "platform/files/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace files {

bool flushStandardOutput(std::string& error) {
    // Cleared so that a stale errno cannot explain an old ferror.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        error = std::string("cannot write to standard output: ") +
                (errno != 0 ? std::strerror(errno) : "a write failed");
        return false;
    }
    return true;
}

} // namespace files
