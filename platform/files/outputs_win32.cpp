// intro.exe's outputs (outputs.h) the Windows way: the whole content into
// FILE.partial beside FILE, then moved over FILE in one step (MoveFileEx), so
// an interrupted write never leaves half a file under the name given; a folder
// or device of that name is not replaced. Names are in the ANSI code page.
#include <windows.h>

#include "platform/files/outputs.h"
#include "platform/files/quote.h"
#include "platform/files/system_message_win32.h"

namespace files {
namespace {

std::string partialName(const std::string& path) {
    return path + ".partial";
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A file that is there and not a plain file (a folder, a device) is not
// replaced.
bool plainOrAbsent(const std::string& path, std::string& error) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        error = path + ": not a plain file";
        return false;
    }
    return true;
}

// Creates a file that goes away when closed: whether `path` can be written
// (0), or the error code.
DWORD probe(const std::string& path) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    CloseHandle(h);
    return 0;
}

} // namespace

std::string systemMessage(unsigned long code) {
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) {
        s.pop_back();
    }
    return s.empty() ? "error " + std::to_string(code) : s;
}

bool canWrite(const std::string& path, std::string& error) {
    if (!plainOrAbsent(path, error)) {
        return false;
    }
    const std::string partial = partialName(path);
    if (const DWORD failure = probe(partial); failure != 0) {
        error = partial + ": " + systemMessage(failure);
        return false;
    }
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    if (!plainOrAbsent(path, error)) {
        return false;
    }
    const std::string partial = partialName(path);
    const HANDLE h = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = partial + ": " + systemMessage(GetLastError());
        return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(h);
    const DWORD failure = GetLastError();
    CloseHandle(h);
    if (!ok || !MoveFileExA(partial.c_str(), path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = path + ": " + systemMessage(ok ? GetLastError() : failure);
        DeleteFileA(partial.c_str());
        return false;
    }
    return true;
}

bool writeWholeFileNow(const std::string& path, std::string_view bytes, std::string& error) {
    return writeWholeFile(path, bytes, error);
}

bool prepareFolder(const std::string& path, std::string& error) {
    const std::string quoted = inQuotes(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = quoted + " is not a folder";
        return false;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Each missing folder on the way, then the folder itself; what cannot
        // be made on the way (a drive, a share) shows in the last step.
        for (size_t at = path.find_first_of("/\\", 1); at != std::string::npos;
             at = path.find_first_of("/\\", at + 1)) {
            const std::string parent = path.substr(0, at);
            if (!isFolder(parent)) {
                CreateDirectoryA(parent.c_str(), nullptr);
            }
        }
        if (!CreateDirectoryA(path.c_str(), nullptr) && !isFolder(path)) {
            error = "cannot create the folder " + quoted + ": " + systemMessage(GetLastError());
            return false;
        }
    }
    if (const DWORD failure = probe(path + "/.intro-probe.partial"); failure != 0) {
        error = "cannot write in the folder " + quoted + ": " + systemMessage(failure);
        return false;
    }
    return true;
}

} // namespace files
