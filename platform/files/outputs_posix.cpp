#include "platform/files/outputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/files/output_file.h"
#include "platform/files/quote.h"

namespace files {

bool canWrite(const std::string& path, std::string& error) {
    Target target;
    if (!resolveOutput(path, target, error) || !checkWritable(target, path, error)) {
        return false;
    }
    if (target.exists && !target.regular) {
        return true; // written through
    }
    const size_t slash = target.path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.path.substr(0, slash));
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write " + inQuotes(path) + " in the folder " + inQuotes(folder) + ": " +
                std::strerror(errno);
        return false;
    }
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
