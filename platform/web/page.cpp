#include "platform/web/page.h"

#include <emscripten.h>

// The bodies are JavaScript, run inside intro.js beside page.js.

EM_JS(void, pagePresent, (const uint8_t* rgba, int width, int height, double frame),
      { pagePresentFrame(rgba, width, height, frame); });

EM_JS(void, pageFreeze, (double frame), {
    pageDraw();
    pageSetState('frame', frame);
    pageSetState('frozen', 1);
    Asyncify.handleSleep(function(wake){});
});

// A message on a MessageChannel comes back at once, without the 4 ms that a
// nested setTimeout costs; while a frame waits to be drawn, the show waits
// for the animation frame that draws it; a hidden tab gets the browser's
// throttled timer, so that the unpaced loop does not spin in the background.
EM_JS(void, pageYield, (), {
    Asyncify.handleSleep(function(wake) {
        if (document.hidden) {
            setTimeout(wake, 0);
            return;
        }
        if (page.presentsSinceDraw > 0) {
            // A frame handed over is not drawn yet: come back after the next
            // animation frame has drawn it (a busy page gets none otherwise).
            page.afterDraw = wake;
            return;
        }
        page.yieldWake = wake;
        page.yieldChannel.port2.postMessage(0);
    });
});

EM_JS(void, pagePaused, (int paused), {
    pageSetState('paused', paused);
    if (!paused) {
        // A moment's address belongs to the frame it was made on.
        document.getElementById('moment').hidden = true;
        document.body.removeAttribute('data-moment');
        document.body.removeAttribute('data-moment-copied');
    }
});

EM_JS(void, pageSeeked, (double frame, double ms), {
    pageSetState('seek-frame', frame);
    pageSetState('seek-ms', ms.toFixed(2));
});

EM_JS(void, pageEnded, (int code, double frames), {
    pageDraw();
    pageSetState('frame', frames);
    pageSetState('exit', code);
    pageShowEnded();
});

EM_JS(void, pageWaitForPlayAgain, (),
      { Asyncify.handleSleep(function(wake) { page.playAgain = wake; }); });

EM_JS(void, pageWaitForStart, (const char* startLabel), {
    var label = UTF8ToString(startLabel);
    Asyncify.handleSleep(function(wake) { pageShowCard(label, wake); });
});

EM_JS(void, pageBegin, (), {
    pageEnter('running');
    pageFocusShow();
});

EM_JS(void, pageRefuse, (const char* message), { pageShowRefused(UTF8ToString(message)); });
EM_JS(int, pageIntroLength, (), { return page.intro ? page.intro.length : 0; });
EM_JS(void, pageIntro, (uint8_t * buffer), { HEAPU8.set(page.intro, buffer); });

EM_JS(int, pageQueryLength, (), { return lengthBytesUTF8(pageAddressQuery()); });

EM_JS(void, pageQuery, (char* buffer, int size),
      { stringToUTF8(pageAddressQuery(), buffer, size); });
