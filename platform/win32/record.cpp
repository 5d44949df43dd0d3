/*
 * Writes a text so that its name holds either the old content or the whole new one. canWrite and
 * writeRecord share the check of the target and the name of the partial file: the first just
 * creates that file as a trial, the second fills it, flushes it and moves it over the target.
 */
#include "platform/win32/record.h"

#include <windows.h>

#include <cstdio>

namespace win32 {
namespace {

std::string cause(DWORD code) {
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, sizeof text, nullptr);
    std::string s(text, n);
    // System messages end in a full stop and CR LF, stripped so the text fits into a longer line.
    // With no text at all the number is given instead.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) {
        s.pop_back();
    }
    return s.empty() ? "error " + std::to_string(code) : s;
}

std::string partialName(const std::string& path) {
    return path + ".partial";
}

// A file that is there and not a plain file (a folder, a device) is not
// replaced.
bool plainOrAbsent(const std::string& path, std::string& error) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the bits are
    // tested.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        error = path + ": not a plain file";
        return false;
    }
    return true;
}

} // namespace

bool canWrite(const std::string& path, std::string& error) {
    if (!plainOrAbsent(path, error)) {
        return false;
    }
    const std::string partial = partialName(path);
    // The trial file goes away when its handle closes, and the target itself is not touched.
    const HANDLE h = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = partial + ": " + cause(GetLastError());
        return false;
    }
    CloseHandle(h);
    return true;
}

bool writeRecord(const std::string& path, const std::string& text, std::string& error) {
    if (!plainOrAbsent(path, error)) {
        return false;
    }
    const std::string partial = partialName(path);
    const HANDLE h = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = partial + ": " + cause(GetLastError());
        return false;
    }
    DWORD written = 0;
    // Flushed before the move, so that the name does not pass to data not yet on disk.
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size() && FlushFileBuffers(h);
    // Saved at once, because CloseHandle may change the last error.
    const DWORD failure = GetLastError();
    CloseHandle(h);
    if (!ok || !MoveFileExA(partial.c_str(), path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = path + ": " + cause(ok ? GetLastError() : failure);
        DeleteFileA(partial.c_str());
        return false;
    }
    return true;
}

} // namespace win32
