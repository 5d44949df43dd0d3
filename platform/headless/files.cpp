#include "platform/headless/files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace headless {
namespace {

// Temporary files being written, for the signal handler. A slot's first byte
// is set last and cleared first, so the handler never sees half a name.
constexpr int SLOTS = 4;
constexpr size_t SLOT_BYTES = 4096;
char pending[SLOTS][SLOT_BYTES];

int claimSlot(const std::string& path) {
    if (path.size() + 1 > SLOT_BYTES) {
        return -1;
    }
    for (int s = 0; s < SLOTS; ++s) {
        if (pending[s][0] == 0) {
            std::memcpy(pending[s] + 1, path.c_str() + 1, path.size());
            pending[s][0] = path[0];
            return s;
        }
    }
    return -1;
}

void releaseSlot(int slot) {
    if (slot >= 0) {
        pending[slot][0] = 0;
    }
}

extern "C" void removePendingAndDie(int signal) {
    for (auto& name : pending) {
        if (name[0] != 0) {
            ::unlink(name);
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string inQuotes(const std::string& text) {
    return "'" + text + "'";
}

std::string temporaryNameFor(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".partial";
}

} // namespace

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

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(const std::string& path, std::string& error) {
    discard();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot write " + inQuotes(path) + ": it is a folder";
        return false;
    }
    finalPath = path;
    tempPath = temporaryNameFor(path);
    slot = claimSlot(tempPath);
    file = std::fopen(tempPath.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
        releaseSlot(slot);
        slot = -1;
        return false;
    }
    return true;
}

bool AtomicFile::commit(std::string& error) {
    if (file == nullptr) {
        error = "cannot write " + inQuotes(finalPath) + ": not open";
        return false;
    }
    const bool written = std::ferror(file) == 0 && std::fflush(file) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!written || !closed) {
        error = "cannot write " + inQuotes(finalPath) + ": " +
                std::strerror(written ? errno : writeErrno);
        discard();
        return false;
    }
    if (std::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        error = "cannot rename " + inQuotes(tempPath) + " to " + inQuotes(finalPath) + ": " +
                std::strerror(errno);
        discard();
        return false;
    }
    releaseSlot(slot);
    slot = -1;
    tempPath.clear();
    return true;
}

void AtomicFile::discard() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!tempPath.empty()) {
        std::remove(tempPath.c_str());
        tempPath.clear();
    }
    releaseSlot(slot);
    slot = -1;
}

bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t size,
                    std::string& error) {
    AtomicFile out;
    if (!out.open(path, error)) {
        return false;
    }
    std::fwrite(bytes, 1, size, out.stream());
    return out.commit(error);
}

void removeTemporaryFilesOnSignal() {
    std::signal(SIGINT, removePendingAndDie);
    std::signal(SIGTERM, removePendingAndDie);
}

} // namespace headless
