// Where a test build of the DOS program steps into the services, chosen at
// link time like the services themselves: INTRO.COM links release.cpp (the
// keyboard BIOS, hooks that do nothing), a test build links script.cpp (keys
// from its compiled-in script, frames counted by the frame rule).
#pragma once

void programStarting();     // before the show
void retraceWaitStarting(); // a retrace is about to be waited for
void retraceWaitEnded();    // a retrace was waited for
void dacUploaded();         // a DAC upload completed
void programEnding();       // the exit call is about to be made
