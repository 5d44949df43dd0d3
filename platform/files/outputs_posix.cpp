#include "platform/files/outputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

#include "platform/files/output_file_posix.h"
#include "platform/files/partial_files_posix.h"
#include "platform/files/quote.h"

namespace files {

bool canWrite(const std::string& path, std::string& error) {
    // A device or pipe is written through when the show ends, as it is; a
    // regular or new file gets its partial file beside it now, with room for
    // far more keys than a person types (posix_fallocate), and that file is
    // removed again: a full or read-only disk, or a folder that takes no
    // files, refuses the run before it is played.
    constexpr off_t RECORD_ROOM = 256 * 1024; // about 20,000 keys
    Target target;
    if (!resolveOutput(path, target, error) || !checkWritable(target, path, error)) {
        return false;
    }
    if (target.exists && !target.regular) {
        return true; // written through
    }
    OutputFile probe;
    if (!probe.open(path, error) || !probe.reserve(RECORD_ROOM, error)) {
        return false;
    }
    probe.discard();
    return true;
}

bool prepareFolder(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            error = inQuotes(path) + " is not a folder";
            return false;
        }
    } else if (!fs::create_directories(path, ec) || ec) {
        error = "cannot create the folder " + inQuotes(path) + ": " +
                (ec ? ec.message() : std::string("not created"));
        return false;
    }
    // A file of a new name of its own (mkstemp: O_CREAT | O_EXCL), never one
    // already there: a link or a file of any name is left alone.
    // Registered for the signal handler with no signal between the file's
    // creation and its registration, nor between its removal and the end of
    // the registration.
    std::string probe = path + "/.intro-probe-XXXXXX";
    const CoveredSignalsBlocked blocked;
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = "cannot write in the folder " + inQuotes(path) + ": " + std::strerror(errno);
        return false;
    }
    const int slot = claimPartial(probe);
    ::close(fd);
    ::unlink(probe.c_str());
    releasePartial(slot);
    return true;
}

} // namespace files
