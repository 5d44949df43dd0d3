#include "platform/files/output_file_posix.h"

#include "platform/files/partial_files_posix.h"
#include "platform/files/pause_points.h"
#include "platform/files/quote.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace files {

PauseHook pauseHook = nullptr;

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The absolute form of a path: the part that exists with its links
// resolved, the rest (folders an output will create) normalised by name, so
// that "./new/x", "new/x" and "new/../new/x" are one path before "new" exists.
std::string absoluteOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : absolute.lexically_normal().string();
}

// A stream over a file descriptor that keeps the first write error, so the
// message says why (ENOSPC, EPIPE, EIO) even after stdio has moved on.
} // namespace

struct Sink {
    int fd;
    int firstError;
    off_t written;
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
        sink->written += n;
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

namespace {

constexpr int PARTIAL_NAMES = 16;

// The longest file name the folder of `path` takes (255 on Linux's file
// systems).
size_t longestNameIn(const std::string& path) {
    const long longest = ::pathconf(folderOf(path).c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
}

// ".NAME.partial" (k = 0) or ".NAME.k.partial" beside NAME; for a NAME too
// long to take 9 to 12 more bytes, ".HEAD~HASH[.k].partial", HEAD its start
// and HASH eight hex digits of the whole name, as long as the folder allows.
std::string partialName(const std::string& path, int k, size_t longest) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly) on
    // "." + std::to_string(k).
    std::string tail;
    if (k != 0) {
        tail += '.';
        tail += std::to_string(k);
    }
    tail += ".partial";
    if (1 + name.size() + tail.size() <= longest) {
        return folder + "." + name + tail;
    }
    uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char hex[10];
    std::snprintf(hex, sizeof hex, "~%08x", hash);
    const size_t room = longest > 1 + 9 + tail.size() ? longest - 1 - 9 - tail.size() : 0;
    return folder + "." + name.substr(0, room) + hex + tail;
}

// Whether the open file `fd` is still the one named `path` (not removed or
// replaced by another process since it was opened).
bool stillNamed(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// What holds a partial name this run could not take.
enum class Taken { ByARun, ByAFolder, ByALink, ByAnotherFile };

Taken takenBy(const std::string& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0) {
        if (S_ISDIR(named.st_mode)) {
            return Taken::ByAFolder;
        }
        if (S_ISLNK(named.st_mode)) {
            return Taken::ByALink;
        }
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Taken::ByAnotherFile; // another user's, for one
    }
    struct stat st {};
    const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                      ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Taken::ByARun : Taken::ByAnotherFile;
}

// "16 other runs are writing it now", or what else holds the names.
std::string namesTaken(const std::string& finalPath, size_t longest) {
    int counts[4] = {};
    for (int k = 0; k < PARTIAL_NAMES; ++k) {
        ++counts[static_cast<int>(takenBy(partialName(finalPath, k, longest)))];
    }
    const int runs = counts[static_cast<int>(Taken::ByARun)];
    if (runs == PARTIAL_NAMES) {
        return std::to_string(PARTIAL_NAMES) + " other runs are writing it now";
    }
    std::string found;
    const auto add = [&found](int n, const char* one, const char* many) {
        if (n > 0) {
            found += (found.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
        }
    };
    add(runs, "held by another run writing it now", "held by other runs writing it now");
    add(counts[static_cast<int>(Taken::ByAFolder)], "folder", "folders");
    add(counts[static_cast<int>(Taken::ByALink)], "symbolic link", "symbolic links");
    add(counts[static_cast<int>(Taken::ByAnotherFile)],
        "file this run may not remove (another user's, a hard link, ...)",
        "files this run may not remove (another user's, hard links, ...)");
    const std::string first = partialName(finalPath, 0, longest);
    return "the " + std::to_string(PARTIAL_NAMES) + " names of its partial file (" +
           inQuotes(first.substr(first.rfind('/') + 1)) + " ...) are taken: " + found;
}

} // namespace

bool isPartialNameOf(const std::string& name, const std::string& output) {
    const size_t longest = longestNameIn(output);
    for (int k = 0; k < PARTIAL_NAMES; ++k) {
        if (name == partialName(output, k, longest)) {
            return true;
        }
    }
    return false;
}

bool removeIfStale(const std::string& path) {
    // Opened without following a link or blocking on a FIFO, never created
    // or truncated; only a regular file with no other name is looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path)) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

bool claimPartialFile(const std::string& finalPath, mode_t replacedMode, const std::string& given,
                      PartialFile& partial, std::string& error) {
    partial = PartialFile{};
    const mode_t mode = replacedMode != 0 ? replacedMode : 0666;
    const size_t longest = longestNameIn(finalPath);
    int k = 0;
    for (int attempt = 0; attempt < 4 * PARTIAL_NAMES && k < PARTIAL_NAMES; ++attempt) {
        const std::string path = partialName(finalPath, k, longest);
        if (path.size() >= PATH_MAX) {
            error = "cannot write " + inQuotes(given) + ": the name is too long";
            return false;
        }
        pauseAt(PausePoint::BeforePartialOpen);
        int cause = 0;
        {
            // The name goes into the signal registry only once this run
            // holds the file, and no signal comes between: a name in the
            // registry is always this run's own file.
            const CoveredSignalsBlocked blocked;
            const int fd =
                ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            cause = errno;
            if (fd >= 0) {
                // Locked at once; a run that removed the file as stale in
                // between (it was not locked yet) leaves this one without a
                // name: again.
                if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(fd, path)) {
                    ::close(fd);
                    continue;
                }
                const int slot = claimPartial(path);
                if (slot < 0) {
                    ::unlink(path.c_str());
                    ::close(fd);
                    error = "cannot write " + inQuotes(given) + ": too many outputs at once";
                    return false;
                }
                partial.path = path;
                partial.fd = fd;
                partial.slot = slot;
            }
        }
        if (partial.fd < 0) {
            if (cause != EEXIST) {
                error = "cannot write " + inQuotes(given) + ": " + std::strerror(cause);
                return false;
            }
            // A killed run's partial file is removed and the name tried
            // again; one being written is another run's: the next name.
            if (!removeIfStale(path)) {
                ++k;
            }
            continue;
        }
        if (replacedMode != 0) {
            ::fchmod(partial.fd, replacedMode); // the umask does not narrow a replaced file
        }
        // The other names' stale files go too.
        for (int other = 0; other < PARTIAL_NAMES; ++other) {
            if (other != k) {
                removeIfStale(partialName(finalPath, other, longest));
            }
        }
        return true;
    }
    error = "cannot write " + inQuotes(given) + ": " + namesTaken(finalPath, longest);
    return false;
}

bool commitPartialFile(PartialFile& partial, const std::string& finalPath, std::string& error) {
    pauseAt(PausePoint::BeforePartialCommit);
    const CoveredSignalsBlocked blocked;
    // Renamed only while the name is still this run's file: a file another
    // process put under the name is never what lands on `finalPath`.
    if (!stillNamed(partial.fd, partial.path)) {
        error = "cannot write " + inQuotes(finalPath) + ": its partial file " +
                inQuotes(partial.path) +
                " was removed or replaced by another process while it was written; " +
                inQuotes(finalPath) + " is left as it was";
        return false;
    }
    if (std::rename(partial.path.c_str(), finalPath.c_str()) != 0) {
        error = "cannot rename " + inQuotes(partial.path) + " to " + inQuotes(finalPath) + ": " +
                std::strerror(errno);
        return false;
    }
    releasePartial(partial.slot);
    ::close(partial.fd);
    partial = PartialFile{};
    return true;
}

void dropPartialFile(PartialFile& partial) {
    const CoveredSignalsBlocked blocked;
    // Only this run's own file: a name another process has taken over is
    // left to it.
    if (!partial.path.empty() && partial.fd >= 0 && stillNamed(partial.fd, partial.path)) {
        ::unlink(partial.path.c_str());
    }
    releasePartial(partial.slot);
    if (partial.fd >= 0) {
        ::close(partial.fd);
    }
    partial = PartialFile{};
}

int lockFolder(const std::string& folder, bool& busy, std::string& error) {
    busy = false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder " + inQuotes(folder) + ": " + std::strerror(errno);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        busy = cause == EWOULDBLOCK;
        error = "cannot lock the folder " + inQuotes(folder) + ": " + std::strerror(cause);
        return -1;
    }
    return fd;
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

bool OutputFile::open(const std::string& path, std::string& error, NotRegular notRegular) {
    discard();
    Target target;
    if (!resolveOutput(path, target, error) || !checkWritable(target, path, error)) {
        return false;
    }
    givenPath = path;
    finalPath = target.path;
    through = target.exists && !target.regular;
    if (through && notRegular == NotRegular::Refused) {
        error = "cannot write " + inQuotes(path) + ": it is not a regular file";
        return false;
    }
    if (through) {
        // A descriptor is shared (same offset, as 2>&1 would); anything else
        // is opened by its name.
        const bool now = notRegular == NotRegular::WrittenThroughNow;
        const int fd = target.descriptor >= 0
                           ? ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 3)
                           : ::open(finalPath.c_str(),
                                    O_WRONLY | O_NOCTTY | O_CLOEXEC | (now ? O_NONBLOCK : 0));
        if (fd < 0 && errno == ENXIO && now) {
            error = "cannot write " + inQuotes(path) + ": no process is reading the FIFO";
            return false;
        }
        if (fd >= 0 && now && target.descriptor < 0) {
            // Opened at once; the writes may wait for the reader as usual.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
        if (fd < 0 || !attach(fd)) {
            error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
            if (fd >= 0) {
                ::close(fd);
            }
            return false;
        }
        return true;
    }
    if (!claimPartialFile(finalPath, target.exists ? (target.mode & 07777) : 0, path, partial,
                          error)) {
        return false;
    }
    // The stream writes a second descriptor of the file: closing it leaves
    // the lock, held until the partial file has been renamed.
    const int fd = ::fcntl(partial.fd, F_DUPFD_CLOEXEC, 3);
    if (fd < 0 || !attach(fd)) {
        error = "cannot write " + inQuotes(path) + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        discard();
        return false;
    }
    return true;
}

bool OutputFile::reserve(off_t bytes, std::string& error) {
    if (through || partial.fd < 0) {
        return true;
    }
    const int failed = ::posix_fallocate(partial.fd, 0, bytes);
    if (failed != 0) {
        error = "cannot write " + inQuotes(givenPath) + ": " + std::strerror(failed);
        return false;
    }
    reserved = true;
    return true;
}

bool OutputFile::attach(int fd) {
    sink = new Sink{fd, 0, 0};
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
    writtenBytes = sink->written;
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
    if (reserved && ::ftruncate(partial.fd, writtenBytes) != 0) {
        error = "cannot write " + inQuotes(givenPath) + ": " + std::strerror(errno);
        discard();
        return false;
    }
    if (partial.fd >= 0 && !commitPartialFile(partial, finalPath, error)) {
        discard();
        return false;
    }
    reserved = false;
    return true;
}

void OutputFile::discard() {
    closeStream();
    dropPartialFile(partial);
    reserved = false;
}

bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error,
                    NotRegular notRegular) {
    OutputFile out;
    if (!out.open(path, error, notRegular)) {
        return false;
    }
    std::fwrite(bytes, 1, size, out.stream());
    return out.commit(error);
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

bool writeWholeFileNow(const std::string& path, std::string_view bytes, std::string& error) {
    return writeWholeFile(path, bytes.data(), bytes.size(), error, NotRegular::WrittenThroughNow);
}

} // namespace files
