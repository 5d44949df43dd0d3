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

  introLength: function () {
    return page.intro ? page.intro.length : 0;
  },

  intro: function (buffer) {
    HEAPU8.set(page.intro, buffer);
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

// The intro to play: one the page carries (intro-make inlined it, base64), or
// one the address carries after '#intro=' (intro-make --link: a format
// version, '.', then the packed intro, raw deflate and base64url). It is
// inflated with the browser's DecompressionStream, no more than a packed
// intro can be; the show waits for it, and the players' check refuses a
// damaged one (main.cpp). None: the page's own.
var INTRO_LINK_MOST = 4000000; // characters of the link's intro
var INTRO_BYTES_MOST = 1048576; // a packed intro's most bytes (platform/vga/intro_file.h)

function pageIntroBase64(text, url) {
  var clean = url ? text.replace(/-/g, '+').replace(/_/g, '/') : text.replace(/\s+/g, '');
  var binary = atob(clean + '==='.slice((clean.length + 3) % 4));
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}

function pageIntroInflate(bytes) {
  var reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'))
    .getReader();
  var parts = [];
  var total = 0;
  function next() {
    return reader.read().then(function (chunk) {
      if (chunk.done) {
        var out = new Uint8Array(total);
        var at = 0;
        parts.forEach(function (part) { out.set(part, at); at += part.length; });
        return out;
      }
      total += chunk.value.length;
      if (total > INTRO_BYTES_MOST) {
        reader.cancel();
        throw new Error('the intro of the link inflates to more than a packed intro can be');
      }
      parts.push(chunk.value);
      return next();
    });
  }
  return next();
}

function pageLoadScripts(names) {
  return names.reduce(function (done, name) {
    return done.then(function () {
      return new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = name;
        script.onload = resolve;
        script.onerror = function () {
          reject(new Error('the intro of the link needs the maker, which did not load'));
        };
        document.head.appendChild(script);
      });
    });
  }, Promise.resolve());
}

function pageIntroSetUp() {
  var inline = document.getElementById('intro-block');
  var linked = location.hash.replace(/^#/, '').split('&').filter(function (p) {
    return p.indexOf('intro=') === 0;
  })[0];
  var made;
  if (linked) {
    var value = linked.slice(6);
    // Someone's own intro: the start card says so and offers it to the maker.
    var own = document.getElementById('own-intro');
    if (own) {
      own.hidden = false;
      var remix = document.getElementById('remix');
      remix.href = remix.getAttribute('href') + '#intro=' + value;
    }
    var dot = value.indexOf('.');
    if (value.slice(0, dot) === 't1') {
      // The short form: only the texts, with the project's picture, palette
      // and font; the maker (served beside the page, named on #own-intro)
      // packs them.
      made = own && own.dataset.maker ? pageLoadScripts(own.dataset.maker.split(' '))
        .then(function () { return makeTextsBlock(value); })
        : Promise.reject(new Error('the intro of the link is a short one that only the served ' +
                                   'page can play (this page is a single file)'));
    } else if (value.slice(0, dot) !== '1') {
      made = Promise.reject(new Error('the intro of the link is of a format version this page ' +
                                      'does not know'));
    } else if (value.length > INTRO_LINK_MOST) {
      made = Promise.reject(new Error('the intro of the link is longer than a packed intro can be'));
    } else if (typeof DecompressionStream === 'undefined') {
      made = Promise.reject(new Error('this browser cannot inflate the intro of the link'));
    } else {
      made = Promise.resolve().then(function () {
        return pageIntroInflate(pageIntroBase64(value.slice(dot + 1), true));
      });
    }
  } else if (inline && inline.textContent.trim() !== '') {
    made = Promise.resolve().then(function () {
      return pageIntroBase64(inline.textContent, false);
    });
  } else {
    return;
  }
  addRunDependency('intro');
  made.then(function (bytes) {
    page.intro = bytes;
    removeRunDependency('intro');
  }, function (error) {
    var text = /^the intro/.test(error.message) || /^this browser/.test(error.message)
      ? error.message : 'the intro of the link is damaged';
    var query = pageAddressQuery();
    var start = query.indexOf(linked);
    pageShowRefused(text.charAt(0).toUpperCase() + text.slice(1) + '.', start,
                    start < 0 ? 0 : lengthBytesUTF8(linked));
  });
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
  pageIntroSetUp();
  pageEnter('loading');
  pageLayout();
  pageFocusShow();
  pageSetUpOffline();
}

Module.preRun = [pageSetUp];
