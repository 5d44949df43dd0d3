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
// twin FRAMES [LEVEL_KEY [frames | writes C]]: runs the show to the key check of loop
// frame FRAMES, where Escape ends it; LEVEL_KEY ("1"-"4") is read in loop
// frame 1. With "frames" it prints, at each key check, the loop frame's number
// and a hash of the screen and of the DAC writes since the one before, to
// compare a change of the engine with the twin of the commit before it
// (bench/dos-frames.sh). "writes C" writes instead, at each key check, a
// binary record of the DAC bytes written since the one before and of the
// screen bytes written (bench/period-machines.sh): the screen is filled with
// colour C after each check (from the first loop frame on the show reads no
// video memory), and a byte that holds another was written; loop frame 1's
// record holds all since the start. A byte written last with C goes unseen, so
// the model unites the records of two runs with two colours.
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
bool printWrites = false;
uint32_t dacHash = 2166136261u;
uint32_t dacBytes = 0;
// "writes": the colour the screen is filled with after each key check.
uint8_t unwritten = 0;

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
void setVideoMode(uint8_t) {
    // As the BIOS: the screen cleared (the picture's ground is read back).
    for (uint32_t i = 0; i < sizeof screen; ++i) {
        screen[i] = 0;
    }
}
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
    dacBytes += bytes;
    asm volatile("rep lodsb" : "+S"(rgb), "+c"(bytes) : : "eax", "memory");
}

bool keyWaiting() {
    ++loopFrames;
    if (printWrites) {
        // Four bytes of DAC writes (little-endian), then one bit a screen
        // byte, set where it was written (bit k of byte n: screen byte
        // 8n + k).
        uint8_t record[4 + sizeof screen / 8];
        for (uint32_t k = 0; k < 4; ++k) {
            record[k] = static_cast<uint8_t>(dacBytes >> (8 * k));
        }
        for (uint32_t n = 0; n < sizeof screen / 8; ++n) {
            uint8_t bits = 0;
            for (uint32_t k = 0; k < 8; ++k) {
                if (screen[8 * n + k] != unwritten) {
                    bits = static_cast<uint8_t>(bits | (1u << k));
                    screen[8 * n + k] = unwritten;
                }
            }
            record[4 + n] = bits;
        }
        writeOut(reinterpret_cast<const char*>(record), sizeof record);
        dacBytes = 0;
    }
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
    printFrames = argc > 3 && argv[3][0] == 'f';
    printWrites = argc > 3 && argv[3][0] == 'w';
    if (printWrites) {
        unwritten = static_cast<uint8_t>(argc > 4 ? decimal(argv[4]) : 0);
    }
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
