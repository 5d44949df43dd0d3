/*
 * Feeds the show scripted keys and counts its frames. Retrace waits, DAC uploads and key checks go
 * to one frame rule; when it reports a frame, the count advances and the keys due by then enter
 * the queue that keyWaiting() and readKey() serve. programStarting() fills the unused stack with a
 * pattern that programEnding() later scans.
 */
#include "platform/dos/script.h"

#include "platform/dos/bench.h"
#include "platform/dos/dos.h"
#include "platform/dos/hooks.h"
#include "platform/dos/report.h"
#include "platform/vga/frame_rule.h"
#include "shared/services.h"

namespace {

constexpr uint8_t KEY_QUEUE_SIZE = 15; // as the BIOS buffer
constexpr uint8_t STACK_FILL = 0xA5;

uint16_t nextKey;
uint8_t queue[KEY_QUEUE_SIZE];
uint8_t queued;
uint32_t frames;
vga::FrameRule frameRule;

void typeKeysAfter(uint32_t frame) {
    // Stops at the first key not yet due, so the script must be in ascending afterFrame order.
    while (nextKey < scriptKeyCount && scriptKeys[nextKey].afterFrame <= frame) {
        typeScriptKey(scriptKeys[nextKey].ascii);
        ++nextKey;
    }
}

// One recorded frame, the screen and the DAC as they stand.
void frameTaken() {
    ++frames;
    // Tested before typing, so keys due after the freeze frame are never queued; hlt repeats
    // because an interrupt ends it.
    if (frames == scriptFreezeFrame) {
        for (;;) {
            asm volatile("hlt");
        }
    }
    typeKeysAfter(frames);
}

} // namespace

void typeScriptKey(uint8_t ascii) {
    // A key that finds the queue full is dropped.
    if (queued < KEY_QUEUE_SIZE) {
        queue[queued++] = ascii;
    }
}

uint32_t recordedFrames() {
    return frames;
}

void programStarting() {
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
    benchRetraceWaitStarting();
}

void retraceWaitEnded() {
    benchRetraceWaitEnded();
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
    // Runs before the queue is tested, so a key the benchmark types is seen by this same check.
    benchKeyCheck();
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
    benchEnding();
    if (!scriptReportAtExit) {
        return;
    }
    // The lowest overwritten byte marks the deepest use: 3000 intact bytes of 4096 report 1096.
    const uint8_t* p = dosStackBottom;
    while (p < dosStackTop && *p == STACK_FILL) {
        ++p;
    }
    char line[160]; // the longest report line is about 145 characters
    char* end = appendText(line, "stack ");
    end = appendNumber(end, static_cast<uint32_t>(dosStackTop - p));
    end = appendText(end, " of ");
    end = appendNumber(end, static_cast<uint32_t>(dosStackTop - dosStackBottom));
    end = appendText(end, "\r\n$");
    printText(line);
    benchReport(line);
}
