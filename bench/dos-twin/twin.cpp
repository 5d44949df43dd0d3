// The DOS program's twin for counting instructions: the engine compiled with
// the DOS build's flags but -m32 for -m16 (clang emits the same instructions,
// only without the 16-bit mode's operand and address size prefixes), with the
// DOS build's own memcpy and memset (platform/dos/bytes.cpp), run as a static
// 32-bit Linux program under valgrind. The services do what the DOS ones do on
// our side of the interrupt: the DAC upload is one string instruction over the
// 3 x colours bytes (rep lodsb here for rep outsb), the retrace wait one read of
// a status port that shows the retrace under way, the key check one test. What
// the BIOS and DOS do inside int 10h, 16h and 21h is not counted.
//
// twin FRAMES [LEVEL_KEY [frames]]: runs the show to the key check of loop
// frame FRAMES, where Escape ends it; LEVEL_KEY ("1"-"4") is read in loop
// frame 1. With "frames" it prints, at each key check, the loop frame's number
// and a hash of the screen and of the DAC writes since the one before, to
// compare a change of the engine with the twin of the commit before it
// (bench/dos-frames.sh).
#include "shared/services.h"
#include "shell/show.h"

namespace {

volatile uint8_t statusPort = 0x08; // input status 1: the retrace bit set
volatile uint8_t dacPort;
uint8_t screen[320 * 200];
uint32_t loopFrames = 0;
uint32_t lastFrame = 0;
uint8_t levelKey = 0;
uint8_t pendingKey = 0;
bool printFrames = false;
uint32_t dacHash = 2166136261u;

// FNV-1a.
uint32_t hashBytes(uint32_t hash, const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

void writeOut(const char* text, uint32_t count) {
    asm volatile("int $0x80" : : "a"(4), "b"(1), "c"(text), "d"(count) : "memory");
}

char* appendHex(char* to, uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4) {
        *to++ = "0123456789abcdef"[(value >> shift) & 15];
    }
    return to;
}

[[noreturn]] void exitProcess(uint32_t code) {
    asm volatile("int $0x80" : : "a"(1), "b"(code));
    __builtin_unreachable();
}

uint32_t decimal(const char* text) {
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    }
    return value;
}

} // namespace

void printText(const char*) {}
void exitProgram(uint8_t code) {
    exitProcess(code);
}
void setVideoMode(uint8_t) {}
void readDacBlock(Palette& palette) {
    for (uint16_t i = 0; i < 768; ++i) {
        palette.rgb[i] = 0;
    }
}
void setDacBlock(const Palette&) {}

void waitRetrace() {
    while ((statusPort & 0x08) == 0) {
    }
}

void writeDac(const uint8_t* rgb, uint16_t colours) {
    dacPort = 0; // the write index
    if (printFrames) {
        dacHash = hashBytes(dacHash, rgb, static_cast<uint32_t>(colours) * 3);
    }
    // As the DOS program's rep outsb: one string step per component.
    uint32_t bytes = static_cast<uint32_t>(colours) * 3;
    asm volatile("rep lodsb" : "+S"(rgb), "+c"(bytes) : : "eax", "memory");
}

bool keyWaiting() {
    ++loopFrames;
    if (printFrames) {
        char line[32];
        char* end = appendHex(line, loopFrames);
        *end++ = ' ';
        end = appendHex(end, hashBytes(2166136261u, screen, sizeof screen));
        *end++ = ' ';
        end = appendHex(end, dacHash);
        *end++ = '\n';
        writeOut(line, static_cast<uint32_t>(end - line));
        dacHash = 2166136261u;
    }
    if (loopFrames == 1 && levelKey != 0) {
        pendingKey = levelKey;
    } else if (loopFrames == lastFrame) {
        pendingKey = 27;
    }
    return pendingKey != 0;
}

uint8_t readKey() {
    const uint8_t key = pendingKey;
    pendingKey = 0;
    return key;
}

uint8_t* videoMemory() {
    return screen;
}

extern "C" [[noreturn]] void twinMain(int argc, char** argv) {
    lastFrame = argc > 1 ? decimal(argv[1]) : 200;
    levelKey = argc > 2 ? static_cast<uint8_t>(argv[2][0]) : 0;
    printFrames = argc > 3;
    runShow();
}

// The process entry: argc and argv from the stack, as the kernel leaves them.
asm(".text\n"
    ".globl _start\n"
    "_start:\n"
    "  xorl %ebp, %ebp\n"
    "  movl (%esp), %eax\n"
    "  leal 4(%esp), %edx\n"
    "  andl $-16, %esp\n"
    "  subl $8, %esp\n"
    "  pushl %edx\n"
    "  pushl %eax\n"
    "  call twinMain\n");
