// intro.exe's files written the Windows way: the whole content into
// FILE.partial beside FILE, then moved over FILE in one step (MoveFileEx), so
// an interrupted write never leaves half a file under the name given; a folder
// or device of that name is not replaced. Names are in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// The system's message for an error code (GetLastError, or an HRESULT).
std::string systemMessage(DWORD code);

// Whether FILE can be written (tried before the show, so that a run is never
// recorded for nothing); a message naming the cause in error.
bool canWrite(const std::string& path, std::string& error);

// FILE holds exactly `bytes` afterwards, or is as it was (false, a message
// naming the file in error).
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error);

// Makes `path` a folder files can be written in, as intro does on Linux:
// creates it (and its parents) if missing, refuses a path that is not a folder,
// and proves it writable by creating and removing a file in it.
bool prepareFolder(const std::string& path, std::string& error);

} // namespace win32
