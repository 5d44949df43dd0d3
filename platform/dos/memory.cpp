// The work buffers of the DOS program: the linker script lays them out after
// the program and its stack (dos.ld), where DOS has given the program memory
// that the start-up code has checked.
#include "shared/memory.h"

extern "C" {
extern uint8_t dosVirtualScreen[];
extern uint8_t dosSavedBackground[];
extern uint8_t dosPageBuffer[];
extern uint8_t dosPageBufferNext[];
extern uint8_t dosWindowStrip[];
extern uint8_t dosPageMasks[];
extern uint8_t dosGlyphStore[];
extern uint8_t dosReflectionTint[];
}

// Reached only through these pointers: the buffers lie above 64 KB, beyond a
// 16-bit absolute address.
constinit uint8_t* virtualScreen = dosVirtualScreen;
constinit uint8_t* savedBackground = dosSavedBackground;
constinit uint8_t* pageBuffer = dosPageBuffer;
constinit uint8_t* pageBufferNext = dosPageBufferNext;
constinit uint8_t* windowStrip = dosWindowStrip;
constinit uint8_t* pageMasks = dosPageMasks;
constinit uint8_t* glyphStore = dosGlyphStore;
constinit uint8_t* reflectionTint = dosReflectionTint;
