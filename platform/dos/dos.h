// The DOS program's own start-up interface: the linear base of its segment,
// flat real mode and the BIOS/DOS interrupt thunks (startup.S).
#pragma once

#include <cstdint>

extern "C" {

// Linear address of offset 0 of the program's segment (the PSP): a pointer p
// is the linear address dosImageBase + p.
extern uint32_t dosImageBase;

// Gives DS, ES, FS, GS and SS a 4 GB limit again (after a video mode set).
void armFlatMode();

// Registers in and out of a BIOS or DOS call.
struct DosRegisters {
    uint16_t ax, bx, cx, dx, si, di, ds, es, flags;
};
void dosInt10(DosRegisters* registers);
void dosInt16(DosRegisters* registers);
void dosInt21(DosRegisters* registers);

// Bounds of the program's stack (the linker script lays it out).
extern uint8_t dosStackBottom[];
extern uint8_t dosStackTop[];

// Entered from the start-up code on the program's own stack in flat real mode.
[[noreturn]] void dosMain();
}

constexpr uint16_t FLAG_ZERO = 0x0040;

// A pointer as the segment:offset pair that DOS and the BIOS take.
struct FarAddress {
    uint16_t segment;
    uint16_t offset;
};
inline FarAddress farAddress(const void* pointer) {
    const uint32_t linear = dosImageBase + reinterpret_cast<uint32_t>(pointer);
    return {static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 15)};
}

// A linear address as a pointer of the program (wrapping mod 2^32).
template <typename T> inline T* linearPointer(uint32_t linear) {
    return reinterpret_cast<T*>(linear - dosImageBase);
}

// Registers for a BIOS or DOS call that passes no address: AX as given, DS
// and ES the program's own segment.
inline DosRegisters dosCallWithAx(uint16_t ax) {
    DosRegisters r{};
    r.ax = ax;
    r.ds = farAddress(nullptr).segment;
    r.es = r.ds;
    return r;
}
