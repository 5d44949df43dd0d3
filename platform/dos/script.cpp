#include "platform/dos/script.h"

#include "platform/dos/dos.h"
#include "platform/dos/hooks.h"
#include "platform/vga/frame_rule.h"
#include "shared/services.h"

namespace {

constexpr uint8_t KEY_QUEUE_SIZE = 15; // as the BIOS buffer
constexpr uint16_t MAX_SCRIPT_KEYS = 64;
constexpr uint8_t STACK_FILL = 0xA5;
constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint32_t BIOS_TICKS = 0x46C; // 0040:006C, counted by the timer interrupt

uint16_t order[MAX_SCRIPT_KEYS]; // script indexes, stably sorted by frame
uint16_t orderCount;
uint16_t nextKey;
uint8_t queue[KEY_QUEUE_SIZE];
uint8_t queued;
uint32_t frames;
vga::FrameRule frameRule;

bool benchRunning;
bool benchDone;
uint32_t benchStart;
uint32_t benchFrames;
// Work of one loop frame: from the end of one retrace wait to the start of
// the next, timed by the PIT (1,193,182 Hz).
uint16_t workStart;
uint32_t workTotal;
uint16_t workWorst;
uint32_t workWorstFrame;
uint32_t workFrames;

// PIT channel 2 (the speaker's, which nothing else here uses), counting down
// by 1 from 65536 at 1,193,182 Hz: the difference of two readings is the
// time between them (while under 54 ms). Channel 0 stays the BIOS's timer.
uint8_t speakerPort;
void startPit() {
    uint8_t port;
    asm volatile("inb $0x61, %b0" : "=a"(port));
    speakerPort = port;
    // Gate on, speaker off.
    asm volatile("outb %b0, $0x61" : : "a"(static_cast<uint8_t>((port & 0xFC) | 0x01)));
    // Channel 2, low then high byte, mode 2, binary; count 0 = 65536.
    asm volatile("outb %b0, $0x43" : : "a"(static_cast<uint8_t>(0xB4)));
    asm volatile("outb %b0, $0x42" : : "a"(static_cast<uint8_t>(0)));
    asm volatile("outb %b0, $0x42" : : "a"(static_cast<uint8_t>(0)));
}
void stopPit() {
    asm volatile("outb %b0, $0x61" : : "a"(speakerPort));
}
uint16_t readPit() {
    asm volatile("outb %b0, $0x43" : : "a"(static_cast<uint8_t>(0x80))); // latch channel 2
    uint8_t low;
    uint8_t high;
    asm volatile("inb $0x42, %b0" : "=a"(low));
    asm volatile("inb $0x42, %b0" : "=a"(high));
    return static_cast<uint16_t>(low | (high << 8));
}

void typeKey(uint8_t ascii) {
    if (queued < KEY_QUEUE_SIZE) {
        queue[queued++] = ascii;
    }
}

void typeKeysAfter(uint32_t frame) {
    while (nextKey < orderCount && scriptKeys[order[nextKey]].afterFrame <= frame) {
        typeKey(scriptKeys[order[nextKey]].ascii);
        ++nextKey;
    }
}

// One recorded frame, the screen and the DAC as they stand.
void frameTaken() {
    ++frames;
    if (frames == scriptFreezeFrame) {
        for (;;) {
            asm volatile("hlt");
        }
    }
    typeKeysAfter(frames);
}

uint32_t biosTicks() {
    return *linearPointer<volatile uint32_t>(BIOS_TICKS);
}

// Decimal digits of value into text, '$'-terminated for printText.
char* appendNumber(char* text, uint32_t value) {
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

char* appendText(char* text, const char* more) {
    while (*more != 0) {
        *text++ = *more++;
    }
    return text;
}

} // namespace

void programStarting() {
    // Stable insertion sort of the script by frame, like the capture tool
    // (the build refuses scripts of more than MAX_SCRIPT_KEYS keys).
    orderCount = scriptKeyCount < MAX_SCRIPT_KEYS ? scriptKeyCount : MAX_SCRIPT_KEYS;
    for (uint16_t i = 0; i < orderCount; ++i) {
        uint16_t j = i;
        while (j > 0 && scriptKeys[order[j - 1]].afterFrame > scriptKeys[i].afterFrame) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }
    // Mark the unused stack, up to a little below where it stands now.
    uint32_t stackPointer;
    asm volatile("movl %%esp, %0" : "=r"(stackPointer));
    uint8_t* const bottom = dosStackBottom;
    for (uint8_t* p = bottom; p < reinterpret_cast<uint8_t*>(stackPointer - 32); ++p) {
        *p = STACK_FILL;
    }
    typeKeysAfter(0);
}

void retraceWaitStarting() {
    if (benchRunning && !benchDone) {
        const uint16_t work = static_cast<uint16_t>(workStart - readPit());
        workTotal += work;
        ++workFrames;
        if (work > workWorst) {
            workWorst = work;
            workWorstFrame = frames;
        }
    }
}

void retraceWaitEnded() {
    if (benchRunning) {
        workStart = readPit();
    }
    if (frameRule.retraceWait()) {
        frameTaken();
    }
}

void dacUploaded() {
    frameRule.dacUploaded();
}

bool keyWaiting() {
    if (frameRule.keyCheck()) {
        frameTaken(); // an unpaced frame
    }
    if (scriptBenchTicks != 0 && !benchDone) {
        if (!benchRunning) {
            // Start on a tick edge so the count covers whole ticks.
            const uint32_t now = biosTicks();
            while (biosTicks() == now) {
            }
            benchStart = biosTicks();
            benchRunning = true;
            startPit();
        } else if (biosTicks() - benchStart >= scriptBenchTicks) {
            benchDone = true;
            typeKey(KEY_ESCAPE);
        } else {
            ++benchFrames;
        }
    }
    return queued != 0;
}

uint8_t readKey() {
    const uint8_t ascii = queue[0];
    --queued;
    for (uint8_t i = 0; i < queued; ++i) {
        queue[i] = queue[i + 1];
    }
    return ascii;
}

void programEnding() {
    if (scriptBenchTicks != 0) {
        stopPit();
    }
    if (!scriptReportAtExit) {
        return;
    }
    const uint8_t* p = dosStackBottom;
    while (p < dosStackTop && *p == STACK_FILL) {
        ++p;
    }
    char line[160]; // the longest report is about 110 characters
    char* end = appendText(line, "stack ");
    end = appendNumber(end, static_cast<uint32_t>(dosStackTop - p));
    end = appendText(end, " of ");
    end = appendNumber(end, static_cast<uint32_t>(dosStackTop - dosStackBottom));
    if (scriptBenchTicks != 0) {
        end = appendText(end, ", loop frames ");
        end = appendNumber(end, benchFrames);
        end = appendText(end, " in ticks ");
        end = appendNumber(end, scriptBenchTicks);
        // Microseconds from PIT clocks: x 1000 / 1193.
        end = appendText(end, ", worst frame ");
        end = appendNumber(end, static_cast<uint32_t>(workWorst) * 1000 / 1193);
        end = appendText(end, " us at recorded frame ");
        end = appendNumber(end, workWorstFrame);
        end = appendText(end, ", mean ");
        end = appendNumber(end, workFrames == 0 ? 0 : workTotal / workFrames * 1000 / 1193);
        end = appendText(end, " us");
    }
    end = appendText(end, "\r\n$");
    printText(line);
}
