// The page around the show: its state, kept here and only here, and the
// calls the show makes to it (pageBridge: each body in page.cpp is one call
// of it). Bundled into intro.js ahead of the compiled code with four files,
// one concern each:
//   page_stage.js     the picture: its place in the stage, its scaling, its
//                     drawing, fullscreen and the screenshot
//   page_controls.js  the keyboard, the buttons, the start card and the end
//   page_links.js     the address's parameters, the link to a moment and
//                     refused addresses
//   page_offline.js   the service worker
//
// Buttons: a button with data-code="N" types the code N into the show (the
// on-screen keys); one with data-key="NAME" acts as the keyboard's key NAME
// (KeyboardEvent.key) does, Pause for instance. Either needs no code here:
// drop it into a group of #controls. With data-repeat, a button held down
// (pointer, or Enter or Space on it) repeats, as a held key does.

var page = {
  // What the page shows of itself (pageSet): state (loading, card, running,
  // ended, refused), frame (the number of the frame drawn), paused (1 or 0),
  // frozen, exit, refused, keyboard, seeking (1 during a long seek),
  // seek-frame, seek-ms, moment, moment-copied.
  status: {state: 'loading'},
  view: null,       // the show's surface: it has the keyboard
  canvas: null,     // #screen: the emulated screen at its own size
  context: null,
  multiple: null,   // the screen at the largest whole multiple within the picture
  multipleContext: null,
  picture: null,    // #picture: the picture at its size in device pixels
  pictureContext: null,
  rect: null,       // the picture's place in the stage, in device pixels
  frame: null,      // the newest frame handed over: {rgba, width, height, number}
  drawScheduled: false,
  presentsSinceDraw: 0, // frames handed over since the last draw
  afterDraw: null,      // the show, waiting for the next draw
  turnChannel: null,    // gives the browser its turn (pageBridge.giveTurn)
  turnWake: null,
  playAgain: null,      // the show, waiting for "Play again"
  start: null,          // the show, waiting for Start
};

// Sets one of the page's status values (null: none) and shows it on
// document.body as data-NAME, for the style sheet and the tests; the page
// reads page.status, never the attributes.
function pageSet(name, value) {
  if (value === null || value === undefined) {
    delete page.status[name];
    document.body.removeAttribute('data-' + name);
  } else {
    page.status[name] = value;
    document.body.setAttribute('data-' + name, String(value));
  }
}

function pageHeld() {
  return page.status.paused === 1;
}

// The show's calls (page.cpp; page.h says what each does). Their names in
// page.h are taken in intro.js by the bodies that call these.
var pageBridge = {
  present: function (rgba, width, height, number) {
    page.frame = {rgba: rgba, width: width, height: height, number: number};
    ++page.presentsSinceDraw;
    if (!page.drawScheduled) {
      page.drawScheduled = true;
      requestAnimationFrame(pageDraw);
    }
  },

  freeze: function (number) {
    pageDraw();
    pageSet('frame', number);
    pageSet('frozen', 1);
    Asyncify.handleSleep(function () {});
  },

  // A message on a MessageChannel comes back at once, without the 4 ms that a
  // nested setTimeout costs; while a frame waits to be drawn, the show waits
  // for the animation frame that draws it (a busy page gets none otherwise);
  // a hidden tab gets the browser's throttled timer, so that the unpaced loop
  // does not spin in the background.
  giveTurn: function () {
    Asyncify.handleSleep(function (wake) {
      if (document.hidden) {
        setTimeout(wake, 0);
      } else if (page.presentsSinceDraw > 0) {
        page.afterDraw = wake;
      } else {
        page.turnWake = wake;
        page.turnChannel.port2.postMessage(0);
      }
    });
  },

  paused: function (paused) {
    pageSet('paused', paused ? 1 : 0);
    pageHeldButtons();
    if (!paused) {
      pageHideMoment(); // a moment's address belongs to the frame it was made on
    }
  },

  seekProgress: function (frame, target) {
    pageShowSeeking(frame, target);
  },

  seeked: function (frame, ms) {
    pageShowSeeking(null, null);
    pageSet('seek-frame', frame);
    pageSet('seek-ms', ms.toFixed(2));
  },

  ended: function (code, frames) {
    pageDraw();
    pageSet('frame', frames);
    pageSet('exit', code);
    pageShowEnded();
  },

  waitForPlayAgain: function () {
    Asyncify.handleSleep(function (wake) { page.playAgain = wake; });
  },

  waitForStart: function (startLabel) {
    var label = UTF8ToString(startLabel);
    Asyncify.handleSleep(function (wake) { pageShowCard(label, wake); });
  },

  begin: function () {
    pageEnter('running');
    pageFocusShow();
  },

  refuse: function (message, start, length) {
    pageShowRefused(UTF8ToString(message), start, length);
  },

  queryLength: function () {
    return lengthBytesUTF8(pageAddressQuery());
  },

  query: function (buffer, size) {
    stringToUTF8(pageAddressQuery(), buffer, size);
  },
};

// Wakes the show that is waiting in `slot` (page.start, page.playAgain, ...).
function pageWake(slot) {
  var wake = page[slot];
  page[slot] = null;
  if (wake) {
    wake();
  }
}

function pageSetUp() {
  page.view = document.getElementById('view');
  page.canvas = document.getElementById('screen');
  page.context = page.canvas.getContext('2d', {alpha: false});
  page.picture = document.getElementById('picture');
  page.pictureContext = page.picture.getContext('2d', {alpha: false});
  page.turnChannel = new MessageChannel();
  page.turnChannel.port1.onmessage = function () { pageWake('turnWake'); };
  pageSetUpStage();
  pageSetUpControls();
  pageSetUpLinks();
  pageEnter('loading');
  pageLayout();
  pageFocusShow();
  pageSetUpOffline();
}

Module.preRun = [pageSetUp];
