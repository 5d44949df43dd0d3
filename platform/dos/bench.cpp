#include "platform/dos/bench.h"

#include "platform/dos/dos.h"
#include "platform/dos/report.h"
#include "platform/dos/script.h"
#include "resources/messages.h"
#include "shared/services.h"
#include "window/transitions.h"

namespace {

constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint32_t BIOS_TICKS = 0x46C; // 0040:006C, counted by the timer interrupt

// The benchmark: one whole pass of the message window per detail level of
// benchLevels, the first beginning when the show's first transition
// ends. A pass is 30 transitions (every message entry rendered once, every
// record run at least three times) with the rest before each, and ends with
// the last frame of its 30th transition.
constexpr uint8_t MAX_BENCH_LEVELS = 4;
constexpr uint8_t PASS_TRANSITIONS = MESSAGE_COUNT;
// Frame work histogram: buckets of 32 PIT clocks (26.8 us), the last one
// taking everything from 65,504 clocks on.
constexpr uint8_t BUCKET_SHIFT = 5;
constexpr uint16_t BUCKETS = 2048;

struct PassResult {
    uint32_t frames;
    uint32_t ticks;
    uint32_t workTotal;  // PIT clocks
    uint32_t workMedian; // PIT clocks, bucket middle
    uint32_t workWorst;  // PIT clocks
    uint32_t worstLoopFrame;
    uint32_t worstRecordedFrame;
    uint32_t elapsed; // PIT clocks of the whole pass, the retrace waits included
};
PassResult passResults[MAX_BENCH_LEVELS];
uint8_t passIndex; // the pass running (or done, when == benchLevelCount)
bool passRunning;
uint16_t lastTransition; // transitionIndex at the last key check
uint8_t transitionsEnded;
uint32_t passStartTicks;
uint32_t loopFrames;
uint16_t histogram[BUCKETS];
// Work of one loop frame: the time from one key check to the next without the
// retrace wait, timed by the PIT (1,193,182 Hz) in pieces of under 54 ms.
uint16_t lastMark;
uint32_t frameWork;
uint32_t frameWaited; // the retrace waits of the loop frame, PIT clocks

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

uint32_t biosTicks() {
    return *linearPointer<volatile uint32_t>(BIOS_TICKS);
}

// Microseconds from PIT clocks: x 1000 / 1193.
uint32_t microseconds(uint32_t clocks) {
    return clocks * 1000 / 1193;
}

void startPass() {
    typeScriptKey(static_cast<uint8_t>('1' + benchLevels[passIndex]));
    fillBytes(reinterpret_cast<uint8_t*>(histogram), 0, sizeof histogram);
    transitionsEnded = 0;
    // Start on a tick edge so the count covers whole ticks.
    const uint32_t now = biosTicks();
    while (biosTicks() == now) {
    }
    passStartTicks = biosTicks();
    passRunning = true;
    frameWork = 0;
    frameWaited = 0;
    lastMark = readPit();
}

void endPass() {
    PassResult& r = passResults[passIndex];
    r.ticks = biosTicks() - passStartTicks;
    uint32_t below = 0;
    uint16_t b = 0;
    while (b < BUCKETS - 1 && 2 * (below + histogram[b]) < r.frames) {
        below += histogram[b];
        ++b;
    }
    r.workMedian = (static_cast<uint32_t>(b) << BUCKET_SHIFT) + (1u << BUCKET_SHIFT) / 2;
    passRunning = false;
    ++passIndex;
}

} // namespace

void benchKeyCheck() {
    ++loopFrames;
    if (passRunning) {
        const uint16_t now = readPit();
        const uint32_t work = frameWork + static_cast<uint16_t>(lastMark - now);
        frameWork = 0;
        lastMark = now;
        PassResult& r = passResults[passIndex];
        ++r.frames;
        r.workTotal += work;
        r.elapsed += work + frameWaited;
        frameWaited = 0;
        if (work > r.workWorst) {
            r.workWorst = work;
            r.worstLoopFrame = loopFrames;
            r.worstRecordedFrame = recordedFrames();
        }
        const uint32_t bucket = work >> BUCKET_SHIFT;
        ++histogram[bucket < BUCKETS ? bucket : BUCKETS - 1];
    }
    if (loopFrames == 1) {
        lastTransition = transitionIndex;
        startPit();
        return;
    }
    if (transitionIndex == lastTransition) {
        return;
    }
    lastTransition = transitionIndex; // a transition ended with this frame
    if (passRunning && ++transitionsEnded == PASS_TRANSITIONS) {
        endPass();
    }
    if (!passRunning) {
        if (passIndex < benchLevelCount) {
            startPass();
        } else {
            typeScriptKey(KEY_ESCAPE);
        }
    }
}

void benchRetraceWaitStarting() {
    if (passRunning) {
        const uint16_t now = readPit();
        frameWork += static_cast<uint16_t>(lastMark - now);
        lastMark = now;
    }
}

void benchRetraceWaitEnded() {
    if (passRunning) {
        const uint16_t now = readPit();
        frameWaited += static_cast<uint16_t>(lastMark - now);
        lastMark = now;
    }
}

void benchEnding() {
    stopPit();
}

void benchReport(char line[160]) {
    for (uint8_t i = 0; i < passIndex && i < benchLevelCount; ++i) {
        const PassResult& r = passResults[i];
        char* end = appendText(line, "level ");
        end = appendNumber(end, benchLevels[i]);
        end = appendText(end, ": loop frames ");
        end = appendNumber(end, r.frames);
        end = appendText(end, " in ticks ");
        end = appendNumber(end, r.ticks);
        end = appendText(end, ", work us median ");
        end = appendNumber(end, microseconds(r.workMedian));
        end = appendText(end, " mean ");
        end = appendNumber(end, microseconds(r.frames == 0 ? 0 : r.workTotal / r.frames));
        end = appendText(end, " worst ");
        end = appendNumber(end, microseconds(r.workWorst));
        end = appendText(end, " at loop frame ");
        end = appendNumber(end, r.worstLoopFrame);
        end = appendText(end, " (recorded frame ");
        end = appendNumber(end, r.worstRecordedFrame);
        end = appendText(end, "), PIT clocks ");
        end = appendNumber(end, r.elapsed);
        end = appendText(end, "\r\n$");
        printText(line);
    }
}
