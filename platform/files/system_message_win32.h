// The system's message for a Windows error code (GetLastError, or an
// HRESULT), for intro.exe's messages (outputs_win32.cpp).
#pragma once

#include <string>

namespace files {

std::string systemMessage(unsigned long code);

} // namespace files
