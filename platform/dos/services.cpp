// The show's services on the real machine: DOS (int 21h), the video BIOS
// (int 10h), the VGA registers, the keyboard BIOS (int 16h) and video memory at
// A000h. In a test build (INTRO_DOS_SCRIPT) the keys come from the compiled-in
// script instead of the keyboard, and frames are counted as the software VGA
// machine counts them (script.h).
#include "shell/services.h"

#include "platform/dos/dos.h"
#ifdef INTRO_DOS_SCRIPT
#include "platform/dos/script.h"
#endif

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

// Registers for a BIOS or DOS call that passes no address: AX as given, DS
// and ES the program's own segment.
DosRegisters callWithAx(uint16_t ax) {
    DosRegisters r{};
    r.ax = ax;
    r.ds = farAddress(nullptr).segment;
    r.es = r.ds;
    return r;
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
#ifdef INTRO_DOS_SCRIPT
    scriptReport();
#endif
    DosRegisters r = callWithAx(static_cast<uint16_t>(0x4C00 | code));
    dosInt21(&r);
    for (;;) {
    }
}

void setVideoMode(uint8_t mode) {
    DosRegisters r = callWithAx(mode); // AH = 00h
    dosInt10(&r);
    armFlatMode(); // in case the BIOS touched the segment limits
}

void readDacBlock(Palette& palette) {
    dacBlock(0x1017, palette);
}

void setDacBlock(const Palette& palette) {
    dacBlock(0x1012, palette);
#ifdef INTRO_DOS_SCRIPT
    scriptDacUploaded();
#endif
}

void waitRetrace() {
#ifdef INTRO_DOS_SCRIPT
    scriptBeforeRetraceWait();
#endif
    while ((inPort(INPUT_STATUS_1) & VERTICAL_RETRACE) == 0) {
    }
#ifdef INTRO_DOS_SCRIPT
    scriptRetraceWait();
#endif
}

void writeDac(const uint8_t* rgb, uint16_t colours) {
    outPort(DAC_WRITE_INDEX, 0);
    const uint16_t bytes = static_cast<uint16_t>(colours * 3);
    for (uint16_t i = 0; i < bytes; ++i) {
        outPort(DAC_DATA, rgb[i]);
    }
#ifdef INTRO_DOS_SCRIPT
    scriptDacUploaded();
#endif
}

bool keyWaiting() {
#ifdef INTRO_DOS_SCRIPT
    return scriptKeyWaiting();
#else
    DosRegisters r = callWithAx(0x0100);
    dosInt16(&r);
    return (r.flags & FLAG_ZERO) == 0;
#endif
}

uint8_t readKey() {
#ifdef INTRO_DOS_SCRIPT
    return scriptReadKey();
#else
    DosRegisters r = callWithAx(0x0000);
    dosInt16(&r);
    return static_cast<uint8_t>(r.ax & 0xFF); // the scan code in AH is ignored
#endif
}

uint8_t* videoMemory() {
    return linearPointer<uint8_t>(VIDEO_MEMORY);
}
