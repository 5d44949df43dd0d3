#include "platform/files/output_file.h"

#include "platform/files/partial_files.h"
#include "platform/files/quote.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace files {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The absolute form of a path whose folder exists: the folder resolved, the
// name kept.
std::string absoluteOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    if (::realpath(folderOf(path).c_str(), resolved) == nullptr) {
        return path;
    }
    const std::string folder = resolved;
    return (folder == "/" ? "" : folder) + "/" + name;
}

// A stream over a file descriptor that keeps the first write error, so the
// message says why (ENOSPC, EPIPE, EIO) even after stdio has moved on.
} // namespace

struct Sink {
    int fd;
    int firstError;
};

namespace {

ssize_t sinkWrite(void* cookie, const char* bytes, size_t size) {
    Sink* sink = static_cast<Sink*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(sink->fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (sink->firstError == 0) {
                sink->firstError = n < 0 ? errno : EIO;
            }
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int sinkClose(void* cookie) {
    Sink* sink = static_cast<Sink*>(cookie);
    const int closed = ::close(sink->fd);
    if (closed != 0 && sink->firstError == 0) {
        sink->firstError = errno;
    }
    return closed;
}

} // namespace

int descriptorNamed(const std::string& path) {
    if (path == "/dev/stdout") {
        return 1;
    }
    if (path == "/dev/stderr") {
        return 2;
    }
    for (const char* head : {"/dev/fd/", "/proc/self/fd/"}) {
        const size_t n = std::strlen(head);
        if (path.size() > n && path.size() <= n + 9 && path.compare(0, n, head) == 0 &&
            path.find_first_not_of("0123456789", n) == std::string::npos) {
            return std::atoi(path.c_str() + n);
        }
    }
    return -1;
}

bool resolveOutput(const std::string& path, Target& target, std::string& error) {
    target = Target{};
    struct stat st {};
    const int descriptor = descriptorNamed(path);
    if (descriptor >= 0) {
        // A descriptor the process holds (a shell's redirection, >(...)):
        // written through, whatever it is.
        if (::fstat(descriptor, &st) != 0) {
            error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
            return false;
        }
        target.path = path;
        target.exists = true;
        target.device = st.st_dev;
        target.inode = st.st_ino;
        target.mode = st.st_mode;
        target.descriptor = descriptor;
        return true;
    }
    if (::stat(path.c_str(), &st) == 0) {
        target.path = path;
        target.exists = true;
        target.regular = S_ISREG(st.st_mode);
        target.folder = S_ISDIR(st.st_mode);
        target.device = st.st_dev;
        target.inode = st.st_ino;
        target.mode = st.st_mode;
        struct stat link {};
        if (target.regular && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // The file a link names is the one replaced, in its own folder.
            char resolved[PATH_MAX];
            if (::realpath(path.c_str(), resolved) == nullptr) {
                error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
                return false;
            }
            target.path = resolved;
        }
        // Anything else (a device, a FIFO, /dev/stdout) is opened by the name
        // given, which the kernel follows.
        return true;
    }
    if (errno != ENOENT) {
        error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
        return false;
    }
    // Nothing there yet, or a link to a name that does not exist yet: the
    // file is created where the links lead.
    std::string current = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target.path = current;
            return true;
        }
        char next[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), next, sizeof next - 1);
        if (n < 0) {
            error = "cannot read the link " + inQuotes(current) + ": " + std::strerror(errno);
            return false;
        }
        next[n] = 0;
        current = next[0] == '/' ? std::string(next) : folderOf(current) + "/" + next;
    }
    error = "cannot write " + inQuotes(path) + ": too many levels of symbolic links";
    return false;
}

bool sameOutput(const Target& a, const Target& b) {
    if (a.exists && b.exists) {
        return a.device == b.device && a.inode == b.inode;
    }
    return absoluteOf(a.path) == absoluteOf(b.path);
}

std::string partialNameFor(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".partial";
}

bool checkWritable(const Target& target, const std::string& given, std::string& error) {
    if (target.folder) {
        error = "cannot write " + inQuotes(given) + ": it is a folder";
        return false;
    }
    if (target.regular && ((target.mode & 0222) == 0 || ::access(target.path.c_str(), W_OK) != 0)) {
        error = "cannot write " + inQuotes(given) + ": the file is read-only";
        return false;
    }
    return true;
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::open(const std::string& path, std::string& error) {
    discard();
    Target target;
    if (!resolveOutput(path, target, error) || !checkWritable(target, path, error)) {
        return false;
    }
    givenPath = path;
    finalPath = target.path;
    through = target.exists && !target.regular;
    if (through) {
        // A descriptor is shared (same offset, as 2>&1 would); anything else
        // is opened by its name.
        const int fd = target.descriptor >= 0
                           ? ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 3)
                           : ::open(finalPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 || !attach(fd)) {
            error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
            if (fd >= 0) {
                ::close(fd);
            }
            return false;
        }
        return true;
    }
    tempPath = partialNameFor(finalPath);
    slot = claimPartial(tempPath);
    if (slot < 0) {
        error = "cannot write " + inQuotes(path) + ": the name is too long";
        tempPath.clear();
        return false;
    }
    // A partial file left by an earlier run that was killed.
    ::unlink(tempPath.c_str());
    const mode_t mode = target.exists ? (target.mode & 07777) : 0666;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
        releasePartial(slot);
        slot = -1;
        tempPath.clear();
        return false;
    }
    if (target.exists) {
        ::fchmod(fd, mode); // the umask does not narrow a replaced file
    }
    if (!attach(fd)) {
        error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
        ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::attach(int fd) {
    sink = new Sink{fd, 0};
    const cookie_io_functions_t io = {nullptr, sinkWrite, nullptr, sinkClose};
    file = ::fopencookie(sink, "wb", io);
    if (file == nullptr) {
        delete sink;
        sink = nullptr;
        return false;
    }
    return true;
}

bool OutputFile::closeStream() {
    if (file == nullptr) {
        return true;
    }
    const bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    lastError = sink->firstError != 0 ? sink->firstError : (written && closed ? 0 : EIO);
    delete sink;
    sink = nullptr;
    return lastError == 0;
}

bool OutputFile::commit(std::string& error) {
    if (file == nullptr) {
        error = "cannot write " + inQuotes(givenPath) + ": not open";
        return false;
    }
    if (!closeStream()) {
        error = "cannot write " + inQuotes(givenPath) + ": " + std::strerror(lastError);
        discard();
        return false;
    }
    if (!tempPath.empty() && std::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        error = "cannot rename " + inQuotes(tempPath) + " to " + inQuotes(finalPath) + ": " +
                std::strerror(errno);
        discard();
        return false;
    }
    releasePartial(slot);
    slot = -1;
    tempPath.clear();
    return true;
}

void OutputFile::discard() {
    closeStream();
    if (!tempPath.empty()) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
    }
    releasePartial(slot);
    slot = -1;
}

bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error) {
    OutputFile out;
    if (!out.open(path, error)) {
        return false;
    }
    std::fwrite(bytes, 1, size, out.stream());
    return out.commit(error);
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

} // namespace files
