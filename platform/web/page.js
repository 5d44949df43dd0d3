// The page around the show (bundled into intro.js ahead of the compiled
// code): the canvas and its place, the keyboard and the on-screen keys,
// fullscreen, the page's state on document.body, and the calls the show makes
// to hand over frames and to give the browser its turn.
'use strict';

var page = {
  canvas: null,
  context: null,
  frame: null,     // the newest frame: {rgba, width, height, number}
  drawScheduled: false,
  presentsSinceDraw: 0, // frames handed over since the last draw
  afterDraw: null,      // the show, waiting for the next draw
  yieldChannel: null,
  yieldWake: null,
  playAgain: null,
};

function pageSetState(name, value) {
  document.body.setAttribute('data-' + name, String(value));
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
  pageSetState('frame', f.number);
  page.presentsSinceDraw = 0;
  var wake = page.afterDraw;
  page.afterDraw = null;
  if (wake) {
    wake();
  }
}

function pageLayout() {
  var stage = document.getElementById('stage');
  var ratio = window.devicePixelRatio || 1;
  var width = Math.floor(stage.clientWidth * ratio);
  var height = Math.floor(stage.clientHeight * ratio);
  if (width <= 0 || height <= 0 || typeof _web_layout !== 'function' || !runtimeInitialized) {
    return;
  }
  var at = _web_layout(width, height) >> 2;
  var style = page.canvas.style;
  style.left = HEAP32[at] / ratio + 'px';
  style.top = HEAP32[at + 1] / ratio + 'px';
  style.width = HEAP32[at + 2] / ratio + 'px';
  style.height = HEAP32[at + 3] / ratio + 'px';
}

function pageToggleFullscreen() {
  var stage = document.getElementById('stage');
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(function () {});
  }
  page.canvas.focus();
}

function pageKeyDown(event) {
  if (!runtimeInitialized || event.metaKey || /^F([1-8]|11|12)$/.test(event.key)) {
    return; // the browser's own shortcuts and function keys stay the browser's
  }
  var stack = stackSave();
  var bytes = lengthBytesUTF8(event.key) + 1;
  var text = stackAlloc(bytes);
  stringToUTF8(event.key, text, bytes);
  _web_key(text, (event.ctrlKey ? 1 : 0) | (event.shiftKey ? 2 : 0));
  stackRestore(stack);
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
  page.canvas.focus();
  if (number === null) {
    return;
  }
  page.canvas.toBlob(function (blob) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'intro-' + number.padStart(6, '0') + '.png';
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }, 'image/png');
}

function pageSetUp() {
  page.canvas = document.getElementById('screen');
  page.context = page.canvas.getContext('2d', {alpha: false});
  page.canvas.addEventListener('keydown', pageKeyDown);
  page.canvas.addEventListener('dblclick', pageToggleFullscreen);
  document.getElementById('fullscreen').addEventListener('click', pageToggleFullscreen);
  document.getElementById('screenshot').addEventListener('click', pageScreenshot);
  var buttons = document.querySelectorAll('#keys button');
  for (var i = 0; i < buttons.length; ++i) {
    (function (button) {
      // The on-screen keys never take the focus from the canvas.
      button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function () {
        if (runtimeInitialized) {
          _web_type(Number(button.getAttribute('data-code')));
        }
        page.canvas.focus();
      });
    })(buttons[i]);
  }
  document.getElementById('again').addEventListener('click', function () {
    document.getElementById('ended').hidden = true;
    document.body.removeAttribute('data-exit');
    page.canvas.focus();
    var wake = page.playAgain;
    page.playAgain = null;
    if (wake) {
      wake();
    }
  });
  window.addEventListener('resize', pageLayout);
  document.addEventListener('fullscreenchange', pageLayout);
  page.yieldChannel = new MessageChannel();
  page.yieldChannel.port1.onmessage = function () {
    var wake = page.yieldWake;
    page.yieldWake = null;
    wake();
  };
  page.canvas.focus();
}

// The show's calls (see front_end.cpp and main.cpp).
function pagePresentFrame(rgba, width, height, number) {
  page.frame = {rgba: rgba, width: width, height: height, number: number};
  ++page.presentsSinceDraw;
  if (!page.drawScheduled) {
    page.drawScheduled = true;
    requestAnimationFrame(pageDraw);
  }
}

Module.preRun = [pageSetUp];
Module.onRuntimeInitialized = pageLayout;
