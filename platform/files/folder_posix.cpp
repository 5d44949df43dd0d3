#include "platform/files/folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

#include "platform/files/partial_files.h"
#include "platform/files/quote.h"

namespace files {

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
    std::string probe = path + "/.intro-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = "cannot write in the folder " + inQuotes(path) + ": " + std::strerror(errno);
        return false;
    }
    const int slot = claimPartial(probe); // a signal now removes it too
    ::close(fd);
    ::unlink(probe.c_str());
    releasePartial(slot);
    return true;
}

} // namespace files
