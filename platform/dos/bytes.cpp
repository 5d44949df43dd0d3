// memcpy, memset and memmove for the DOS program: string instructions with
// 32-bit addressing (ESI, EDI, ECX) over DS and ES, which flat real mode gives
// a 4 GB limit. Doublewords first (one emulated cycle each, where a byte loop
// costs about four per byte), then the 0-3 bytes left. The direction flag is
// clear by convention.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* dest, const void* src, size_t count) {
    void* d = dest;
    size_t words = count >> 2;
    size_t rest = count & 3;
    asm volatile("rep movsl (%%esi), %%es:(%%edi)\n\t"
                 "movl %[rest], %%ecx\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)"
                 : "+D"(d), "+S"(src), "+c"(words)
                 : [rest] "r"(rest)
                 : "memory");
    return dest;
}

void* memset(void* dest, int value, size_t count) {
    void* d = dest;
    const uint32_t pattern = static_cast<uint8_t>(value) * 0x01010101u;
    size_t words = count >> 2;
    size_t rest = count & 3;
    asm volatile("rep stosl %%eax, %%es:(%%edi)\n\t"
                 "movl %[rest], %%ecx\n\t"
                 "rep stosb %%al, %%es:(%%edi)"
                 : "+D"(d), "+c"(words)
                 : "a"(pattern), [rest] "r"(rest)
                 : "memory");
    return dest;
}

void* memmove(void* dest, const void* src, size_t count) {
    if (reinterpret_cast<uintptr_t>(dest) - reinterpret_cast<uintptr_t>(src) >= count) {
        return memcpy(dest, src, count); // no overlap that a forward copy would spoil
    }
    // dest lies inside the source: copy backwards, byte by byte from the end.
    uint8_t* d = static_cast<uint8_t*>(dest) + count - 1;
    const uint8_t* s = static_cast<const uint8_t*>(src) + count - 1;
    asm volatile("std\n\t"
                 "rep movsb (%%esi), %%es:(%%edi)\n\t"
                 "cld"
                 : "+D"(d), "+S"(s), "+c"(count)
                 :
                 : "memory");
    return dest;
}
}
