/*
 * Carries the show's calls from C++ into the page's JavaScript. Numbers pass by value; pixels,
 * text and buffers pass as addresses in the program's memory, which the page's side has to read or
 * fill there.
 */
#include "platform/web/page.h"

#include <emscripten.h>

// Each body is one call of the page's pageBridge (page.js), bundled into
// intro.js beside them.

EM_JS(void, pagePresent, (const uint8_t* rgba, int width, int height, double frame),
      { pageBridge.present(rgba, width, height, frame); });

EM_JS(void, pageFreeze, (double frame), { pageBridge.freeze(frame); });

EM_JS(void, pageYield, (), { pageBridge.giveTurn(); });

EM_JS(void, pagePaused, (int paused), { pageBridge.paused(paused); });

EM_JS(void, pageSeekProgress, (double frame, double target),
      { pageBridge.seekProgress(frame, target); });

EM_JS(void, pageSeeked, (double frame, double ms), { pageBridge.seeked(frame, ms); });

EM_JS(void, pageEnded, (int code, double frames), { pageBridge.ended(code, frames); });

EM_JS(void, pageWaitForPlayAgain, (), { pageBridge.waitForPlayAgain(); });

EM_JS(void, pageWaitForStart, (const char* startLabel), { pageBridge.waitForStart(startLabel); });

EM_JS(void, pageBegin, (), { pageBridge.begin(); });

EM_JS(void, pageRefuse, (const char* message, double start, double length),
      { pageBridge.refuse(message, start, length); });

// main adds one to this for the terminating 0, so a 5-byte query makes pageQuery's size 6.
EM_JS(int, pageQueryLength, (), { return pageBridge.queryLength(); });
EM_JS(int, pageIntroLength, (), { return pageBridge.introLength(); });
// No size is passed: the buffer must already hold the pageIntroLength() bytes, as main's vector
// does.
EM_JS(void, pageIntro, (uint8_t * buffer), { pageBridge.intro(buffer); });

EM_JS(void, pageQuery, (char* buffer, int size), { pageBridge.query(buffer, size); });
