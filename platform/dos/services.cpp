// The show's services on the real machine: DOS (int 21h), the video BIOS
// (int 10h), the VGA registers and video memory at A000h. The keys come from
// the keyboard BIOS in INTRO.COM (release.cpp) and from a compiled-in script
// in a test build (script.cpp), which also counts frames through the hooks
// (hooks.h); both are chosen at link time.
#include "shared/services.h"

#include "platform/dos/dos.h"
#include "platform/dos/hooks.h"

namespace {

constexpr uint16_t INPUT_STATUS_1 = 0x3DA;
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t DAC_DATA = 0x3C9;
constexpr uint8_t VERTICAL_RETRACE = 0x08;
constexpr uint32_t VIDEO_MEMORY = 0xA0000;

inline uint8_t inPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void outPort(uint16_t port, uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

// int 10h, function 10h with a block of all 256 DAC entries at ES:DX.
void dacBlock(uint16_t function, const Palette& palette) {
    const FarAddress at = farAddress(palette.rgb);
    DosRegisters r{};
    r.ax = function;
    r.bx = 0;   // first entry
    r.cx = 256; // entries
    r.dx = at.offset;
    r.ds = at.segment;
    r.es = at.segment;
    dosInt10(&r);
}

} // namespace

void printText(const char* text) {
    const FarAddress at = farAddress(text);
    DosRegisters r{};
    r.ax = 0x0900;
    r.dx = at.offset;
    r.ds = at.segment;
    r.es = at.segment;
    dosInt21(&r);
}

void exitProgram(uint8_t code) {
    programEnding();
    DosRegisters r = dosCallWithAx(static_cast<uint16_t>(0x4C00 | code));
    dosInt21(&r);
    for (;;) {
    }
}

void setVideoMode(uint8_t mode) {
    DosRegisters r = dosCallWithAx(mode); // AH = 00h
    dosInt10(&r);
    armFlatMode(); // in case the BIOS touched the segment limits
}

void readDacBlock(Palette& palette) {
    dacBlock(0x1017, palette);
}

void setDacBlock(const Palette& palette) {
    dacBlock(0x1012, palette);
    dacUploaded();
}

void waitRetrace() {
    retraceWaitStarting();
    while ((inPort(INPUT_STATUS_1) & VERTICAL_RETRACE) == 0) {
    }
    retraceWaitEnded();
}

void writeDac(const uint8_t* rgb, uint16_t colours) {
    outPort(DAC_WRITE_INDEX, 0);
    // The components in order, one port write each: a string output, one
    // emulated cycle per byte where a loop costs five.
    uint32_t bytes = static_cast<uint32_t>(colours) * 3;
    asm volatile("rep outsb (%%esi), %%dx" : "+S"(rgb), "+c"(bytes) : "d"(DAC_DATA) : "memory");
    dacUploaded();
}

uint8_t* videoMemory() {
    return linearPointer<uint8_t>(VIDEO_MEMORY);
}
