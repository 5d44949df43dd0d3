// The DOS program's entry from the start-up code: the stack is its own, flat
// real mode is armed, .bss is zero and the work buffers lie after the program.
// The command line is never looked at. The intro is checked first.
#include "platform/dos/dos.h"
#include "platform/dos/hooks.h"
#include "platform/dos/intro.h"
#include "shell/show.h"

void dosMain() {
    loadIntro();
    programStarting();
    runShow();
}
