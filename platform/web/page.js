// The page around the show (bundled into intro.js ahead of the compiled
// code): the start card, the picture's place and its sharp scaling, the
// keyboard and the on-screen keys, fullscreen, the end and "Play again", the
// page's state on document.body, the service worker, and the calls the show
// makes to hand over frames and to give the browser its turn.
//
// Buttons: a button with data-code="N" types the code N into the show (the
// on-screen keys); one with data-key="NAME" acts as the keyboard's key NAME
// (KeyboardEvent.key) does, Pause for instance. Either needs no code here:
// drop it into a group of #controls. With data-repeat, a button held down
// (pointer, or Enter or Space on it) repeats, as a held key does.
'use strict';

var page = {
  state: 'loading', // loading, card, running, ended, refused
  view: null,       // the show's surface: it has the keyboard
  canvas: null,     // #screen: the emulated screen at its own size
  context: null,
  picture: null,    // #picture: the screen at a whole multiple, shown at the picture's size
  pictureContext: null,
  rect: null,       // the picture's place in the stage, in device pixels
  frame: null,      // the newest frame: {rgba, width, height, number}
  drawScheduled: false,
  presentsSinceDraw: 0, // frames handed over since the last draw
  afterDraw: null,      // the show, waiting for the next draw
  yieldChannel: null,
  yieldWake: null,
  playAgain: null,
  start: null,          // the show, waiting for Start
};

function pageSetState(name, value) {
  document.body.setAttribute('data-' + name, String(value));
}

function pageEnter(state) {
  page.state = state;
  pageSetState('state', state);
  document.getElementById('loading').hidden = state !== 'loading';
  document.getElementById('card').hidden = state !== 'card';
  document.getElementById('ended').hidden = state !== 'ended';
  pageFocusNote();
}

// The picture's place in a stage of width x height device pixels: 4:3
// (pixels 1.2 times as tall as wide), as large as the smaller dimension
// allows, centred on whole device pixels. A whole multiple of 320 x 240 that
// comes within 2 % of that size is taken instead: its columns need no
// smoothing at all.
function pagePictureRect(width, height) {
  var w = width, h = Math.floor(width * 3 / 4);
  if (h > height) {
    h = height;
    w = Math.floor(height * 4 / 3);
  }
  var k = Math.min(Math.floor(width / 320), Math.floor(height / 240));
  if (k >= 1 && 240 * k >= h * 0.98) {
    w = 320 * k;
    h = 240 * k;
  }
  return {x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), w: w, h: h};
}

// Sharp bilinear: the emulated screen scaled by the largest whole multiple
// that fits (nearest neighbour, drawn here into #picture, so every pixel keeps
// its edges), then the rest of the way smoothly (bilinear: the browser scales
// #picture to its CSS size as it composites the page, off the main thread), so
// that no row or column is doubled where a neighbour is not: no shimmer when
// the scroller moves. Where the picture is a whole multiple in a direction, the
// browser has nothing to scale in it.
function pagePaint() {
  var source = page.canvas, target = page.picture, r = page.rect;
  if (!r) {
    return;
  }
  var w = Math.max(1, Math.floor(r.w / source.width)) * source.width;
  var h = Math.max(1, Math.floor(r.h / source.height)) * source.height;
  if (target.width !== w || target.height !== h) {
    target.width = w;
    target.height = h;
    page.pictureContext = target.getContext('2d', {alpha: false});
  }
  var out = page.pictureContext;
  out.imageSmoothingEnabled = false;
  out.drawImage(source, 0, 0, w, h);
}

function pageDraw() {
  page.drawScheduled = false;
  var f = page.frame;
  if (!f) {
    return;
  }
  if (page.canvas.width !== f.width || page.canvas.height !== f.height) {
    page.canvas.width = f.width;
    page.canvas.height = f.height;
  }
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, f.rgba, f.width * f.height * 4);
  page.context.putImageData(new ImageData(pixels, f.width, f.height), 0, 0);
  pagePaint();
  pageSetState('frame', f.number);
  page.presentsSinceDraw = 0;
  var wake = page.afterDraw;
  page.afterDraw = null;
  if (wake) {
    wake();
  }
}

// Where the picture goes. The keys and controls stand beside the picture or
// below it, whichever leaves the larger picture (beside where both are equal).
function pageLayout() {
  var stage = document.getElementById('stage');
  var ratio = window.devicePixelRatio || 1;
  var best = null;
  ['below', 'beside'].forEach(function (arrange) {
    stage.setAttribute('data-arrange', arrange);
    var rect = pagePictureRect(Math.floor(page.view.clientWidth * ratio),
      Math.floor(page.view.clientHeight * ratio));
    if (!best || rect.h >= best.rect.h) {
      best = {arrange: arrange, rect: rect};
    }
  });
  stage.setAttribute('data-arrange', best.arrange);
  var r = best.rect;
  if (r.w <= 0 || r.h <= 0) {
    return;
  }
  var style = page.picture.style;
  style.left = r.x / ratio + 'px';
  style.top = r.y / ratio + 'px';
  style.width = r.w / ratio + 'px';
  style.height = r.h / ratio + 'px';
  page.rect = r;
  pagePaint();
}

function pageFocusShow() {
  page.view.focus({preventScroll: true});
}

// Says where the keyboard is: with the show, or elsewhere on the page.
function pageFocusNote() {
  var withShow = document.activeElement === page.view;
  pageSetState('keyboard', withShow ? 'show' : 'elsewhere');
  var note = document.getElementById('focus-note');
  if (!note) {
    return;
  }
  if (page.state !== 'running') {
    note.textContent = '';
  } else if (withShow) {
    note.textContent = 'The keys go to the show.';
  } else {
    note.textContent = 'The keyboard is elsewhere: click or tap the picture to give it to the show.';
  }
}

function pageToggleFullscreen() {
  var stage = document.getElementById('stage');
  var element = document.fullscreenElement || document.webkitFullscreenElement;
  if (element) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(function () {});
  } else if (stage.webkitRequestFullscreen) {
    stage.webkitRequestFullscreen();
  }
  pageFocusShow();
}

// modifiers: bit 0 Ctrl, bit 1 Shift.
function pageSendKey(key, modifiers) {
  var stack = stackSave();
  var bytes = lengthBytesUTF8(key) + 1;
  var text = stackAlloc(bytes);
  stringToUTF8(key, text, bytes);
  _web_key(text, modifiers);
  stackRestore(stack);
}

function pageKeyDown(event) {
  if (page.state !== 'running' || !runtimeInitialized || event.metaKey || event.altKey ||
      /^F([1-8]|11|12)$/.test(event.key)) {
    return; // the browser's own shortcuts and function keys stay the browser's
  }
  if (event.key === 'Tab' && document.body.getAttribute('data-paused') === '1') {
    return; // while the show is held, Tab moves to the page's buttons
  }
  pageSendKey(event.key, (event.ctrlKey ? 1 : 0) | (event.shiftKey ? 2 : 0));
  // Space, Tab, Enter, + and - (and every other key the show hears) neither
  // scroll the page nor move the focus; Ctrl+key types its code and still
  // does what the browser does with it.
  if (!event.ctrlKey) {
    event.preventDefault();
  }
}

// The frame on screen as a PNG download, named as the desktop window names
// its screenshots: intro-NNNNNN.png, the frame's number as intro-capture
// counts them.
function pageScreenshot() {
  var number = document.body.getAttribute('data-frame');
  if (number === null) {
    return;
  }
  page.canvas.toBlob(function (blob) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'intro-' + number.padStart(6, '0') + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }, 'image/png');
}

function pageStart() {
  if (page.state !== 'card') {
    return;
  }
  pageEnter('running');
  pageFocusShow();
  var wake = page.start;
  page.start = null;
  if (wake) {
    wake();
  }
}

// A control button: the key it stands for reaches the show, and the keyboard
// stays with the show.
function pageButton(button) {
  var code = button.getAttribute('data-code');
  var key = button.getAttribute('data-key');
  if (page.state !== 'running' || !runtimeInitialized) {
    return;
  }
  if (button.id === 'end' && document.body.getAttribute('data-paused') === '1') {
    pageSendKey('Pause', 0); // End ends a held show too
  }
  if (key !== null) {
    pageSendKey(key, 0);
  } else if (code !== null) {
    _web_type(Number(code));
  }
}

// A data-repeat button: pressed at once, then again every 100 ms after the
// first 400 ms while it is held (pointer down, or Enter or Space down on it).
function pageRepeating(button) {
  var timer = null;
  function stop() {
    clearTimeout(timer);
    timer = null;
  }
  function start() {
    stop();
    pageButton(button);
    timer = setTimeout(function again() {
      pageButton(button);
      timer = setTimeout(again, 100);
    }, 400);
  }
  button.addEventListener('pointerdown', function (event) {
    button.setPointerCapture(event.pointerId);
    start();
  });
  ['pointerup', 'pointercancel', 'lostpointercapture', 'blur'].forEach(function (name) {
    button.addEventListener(name, stop);
  });
  button.addEventListener('keydown', function (event) {
    if ((event.key === 'Enter' || event.key === ' ') && !event.repeat) {
      event.preventDefault();
      start();
    }
  });
  button.addEventListener('keyup', function (event) {
    if (event.key === 'Enter' || event.key === ' ') stop();
  });
}

// How long the address "link to this moment" makes can get. Up to 8,000
// characters the moment goes into the query (?keys=...&at=N): what web
// servers take in a request's first line by default (Apache 8,190 bytes,
// nginx 8 KB). A longer one goes after '#', which never travels to the
// server, up to 1,000,000 characters, within every engine's own limit on an
// address (Firefox 1 MB, the smallest); a longer one still is not made.
var MOMENT_QUERY_LIMIT = 8000;
var MOMENT_ADDRESS_LIMIT = 1000000;

// While paused: an address that opens the page paused on this frame with the
// keys that led here (keys= and at=), shown beside the controls and put into
// the clipboard.
function pageLinkMoment() {
  if (page.state !== 'running' || !runtimeInitialized) {
    return;
  }
  var query = UTF8ToString(_web_moment());
  var box = document.getElementById('moment');
  var text = document.getElementById('moment-text');
  var field = document.getElementById('moment-address');
  box.hidden = false;
  field.hidden = true;
  if (query === '') {
    text.textContent = 'Pause the show first: the link is to the frame it stands on.';
    return;
  }
  var base = location.href.split(/[?#]/)[0];
  var address = base + '?' + query;
  var label = 'the address of this moment';
  if (address.length > MOMENT_QUERY_LIMIT) {
    address = base + '#' + query; // past a server's limit: after '#'
    label = 'the address of this moment (its keys after "#", too long to reach a server)';
  }
  if (address.length > MOMENT_ADDRESS_LIMIT) {
    text.textContent = 'This moment needs an address of ' + address.length.toLocaleString('en') +
      ' characters, more than the ' + MOMENT_ADDRESS_LIMIT.toLocaleString('en') +
      ' a browser takes, so no link is made: too many keys were typed before it. ' +
      'A screenshot keeps the picture.';
    pageSetState('moment', 'too-long');
    return;
  }
  field.value = address;
  field.hidden = false;
  pageSetState('moment', address);
  text.textContent = label.charAt(0).toUpperCase() + label.slice(1) + ':';
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(address).then(function () {
      text.textContent = 'Copied to the clipboard, ' + label + ':';
      pageSetState('moment-copied', 1);
    }, function () {
      text.textContent = 'The address of this moment (copy it from here):';
    });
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

function pageIntroSetUp() {
  var inline = document.getElementById('intro-block');
  var linked = location.hash.replace(/^#/, '').split('&').filter(function (p) {
    return p.indexOf('intro=') === 0;
  })[0];
  var made;
  if (linked) {
    var value = linked.slice(6);
    var dot = value.indexOf('.');
    if (value.slice(0, dot) !== '1') {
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
    pageShowRefused(/^the intro/.test(error.message) || /^this browser/.test(error.message)
      ? error.message : 'the intro of the link is damaged');
  });
}

function pageSetUp() {
  pageIntroSetUp();
  page.view = document.getElementById('view');
  page.canvas = document.getElementById('screen');
  page.context = page.canvas.getContext('2d', {alpha: false});
  page.picture = document.getElementById('picture');
  page.pictureContext = page.picture.getContext('2d', {alpha: false});
  var stage = document.getElementById('stage');
  page.view.addEventListener('keydown', pageKeyDown);
  page.view.addEventListener('dblclick', function (event) {
    if (page.state === 'running' && event.target === page.picture) {
      pageToggleFullscreen();
    }
  });
  // A click or tap anywhere on the stage but on a control gives the show the
  // keyboard.
  stage.addEventListener('click', function (event) {
    if (page.state === 'card') {
      if (!event.target.closest('a')) {
        pageStart();
      }
      return;
    }
    if (!event.target.closest('button, a, summary, input')) {
      pageFocusShow();
    }
  });
  document.addEventListener('keydown', function (event) {
    if (page.state === 'card' && (event.key === 'Enter' || event.key === ' ') &&
        !event.target.closest('a')) {
      event.preventDefault();
      pageStart();
    }
  });
  document.addEventListener('focusin', pageFocusNote);
  document.addEventListener('focusout', function () { setTimeout(pageFocusNote, 0); });
  document.getElementById('start').addEventListener('click', function (event) {
    event.stopPropagation();
    pageStart();
  });
  var fullscreen = document.getElementById('fullscreen');
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
    fullscreen.hidden = true; // an embedding page that does not allow it
  }
  fullscreen.addEventListener('click', pageToggleFullscreen);
  document.getElementById('screenshot').addEventListener('click', pageScreenshot);
  document.getElementById('link-moment').addEventListener('click', pageLinkMoment);
  var buttons = document.querySelectorAll('#controls button[data-code], #controls button[data-key]');
  for (var i = 0; i < buttons.length; ++i) {
    (function (button) {
      // The on-screen keys never take the focus from the show.
      button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
      if (button.hasAttribute('data-repeat')) {
        pageRepeating(button);
      } else {
        button.addEventListener('click', function () { pageButton(button); });
      }
    })(buttons[i]);
  }
  var others = document.querySelectorAll('#fullscreen, #screenshot, #link-moment');
  for (var j = 0; j < others.length; ++j) {
    others[j].addEventListener('pointerdown', function (event) { event.preventDefault(); });
  }
  if (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches) {
    // The buttons carry the keys' names: the list starts folded.
    document.getElementById('legend-box').open = false;
  }
  document.getElementById('again').addEventListener('click', function () {
    document.body.removeAttribute('data-exit');
    pageEnter('running');
    pageFocusShow();
    var wake = page.playAgain;
    page.playAgain = null;
    if (wake) {
      wake();
    }
  });
  window.addEventListener('resize', pageLayout);
  document.addEventListener('fullscreenchange', pageLayout);
  document.addEventListener('webkitfullscreenchange', pageLayout);
  if (window.ResizeObserver) {
    new ResizeObserver(function () { pageLayout(); }).observe(stage);
  }
  page.yieldChannel = new MessageChannel();
  page.yieldChannel.port1.onmessage = function () {
    var wake = page.yieldWake;
    page.yieldWake = null;
    wake();
  };
  pageEnter('loading');
  pageLayout();
  pageFocusShow();
  // After one visit the page opens offline (not for the single-file page,
  // nor from file://, where there is no service worker).
  if (typeof pageSingleFile === 'undefined' && 'serviceWorker' in navigator &&
      /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('service-worker.js').catch(function () {});
  }
}

// The parameters of the address: the query, then what follows '#' (it never
// reaches the server, so it is not bound by the server's limit on an
// address's length).
function pageAddressQuery() {
  var query = location.search.replace(/^\?/, '');
  var fragment = location.hash.replace(/^#/, '');
  return query && fragment ? query + '&' + fragment : query + fragment;
}

// The show's calls (see page.cpp and main.cpp).
function pagePresentFrame(rgba, width, height, number) {
  page.frame = {rgba: rgba, width: width, height: height, number: number};
  ++page.presentsSinceDraw;
  if (!page.drawScheduled) {
    page.drawScheduled = true;
    requestAnimationFrame(pageDraw);
  }
}

// The start card; called before the show, or from inside it (a run that
// starts at a given frame): then the card's still is the frame on the canvas.
function pageShowCard(startLabel, wake) {
  page.start = wake;
  document.getElementById('start').textContent = startLabel;
  if (page.frame) {
    pageDraw();
    document.getElementById('still').src = page.canvas.toDataURL('image/png');
  }
  pageEnter('card');
  document.getElementById('start').focus({preventScroll: true});
}

function pageShowEnded() {
  pageEnter('ended');
  document.getElementById('again').focus({preventScroll: true});
}

function pageShowRefused(text) {
  document.getElementById('refused-text').textContent = 'This address cannot be used: ' + text + '.';
  document.getElementById('plain').href = location.pathname;
  document.getElementById('refused').hidden = false;
  pageEnter('refused');
  pageSetState('refused', 1);
}

Module.preRun = [pageSetUp];
