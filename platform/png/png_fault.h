// What the PNG reader and writer hand libpng for its faults: the message is
// kept and libpng jumps back to the caller's setjmp; warnings are dropped.
#pragma once

#include <cstdio>
#include <png.h>

namespace png_fault {

struct Fault {
    char message[256] = "";
};

inline void onError(png_structp png, png_const_charp message) {
    auto* fault = static_cast<Fault*>(png_get_error_ptr(png));
    std::snprintf(fault->message, sizeof fault->message, "%s", message);
    png_longjmp(png, 1);
}

inline void onWarning(png_structp, png_const_charp) {}

} // namespace png_fault
