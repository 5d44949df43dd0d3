// The key record of intro.exe (--record FILE) written the Windows way: the
// whole text into FILE.partial beside it, then moved over FILE in one step,
// so an interrupted write never leaves half a record under the name given.
#pragma once

#include <string>

namespace win32 {

// Whether FILE can be written (tried before the show, so that a run is never
// recorded for nothing); a message naming the cause in error.
bool canWrite(const std::string& path, std::string& error);
bool writeRecord(const std::string& path, const std::string& text, std::string& error);

} // namespace win32
