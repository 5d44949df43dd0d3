#include "platform/files/folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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
    const std::string probe = path + "/.intro-capture-probe.partial";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot write in the folder " + inQuotes(path) + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

} // namespace files
