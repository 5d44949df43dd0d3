// What only INTRO.COM itself links: the keys from the keyboard BIOS (int 16h)
// and test hooks that do nothing.
#include "platform/dos/dos.h"
#include "platform/dos/hooks.h"
#include "shared/services.h"

void programStarting() {}
void retraceWaitStarting() {}
void retraceWaitEnded() {}
void dacUploaded() {}
void programEnding() {}

bool keyWaiting() {
    DosRegisters r = dosCallWithAx(0x0100);
    dosInt16(&r);
    return (r.flags & FLAG_ZERO) == 0;
}

uint8_t readKey() {
    DosRegisters r = dosCallWithAx(0x0000);
    dosInt16(&r);
    return static_cast<uint8_t>(r.ax & 0xFF); // the scan code in AH is ignored
}
