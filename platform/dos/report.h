// Lines for printText ('$'-terminated) built in a buffer, for the test builds'
// reports at the exit.
#pragma once

#include <cstdint>

// Decimal digits of value after text; returns the end.
inline char* appendNumber(char* text, uint32_t value) {
    char digits[10];
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count != 0) {
        *text++ = digits[--count];
    }
    return text;
}

inline char* appendText(char* text, const char* more) {
    while (*more != 0) {
        *text++ = *more++;
    }
    return text;
}
