// The stage: the picture's place and its sharp scaling, drawing the frames
// the show hands over, fullscreen and the screenshot.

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
// that fits (nearest neighbour, so every pixel keeps its edges), then the rest
// of the way smoothly (bilinear), so that no row or column is doubled where a
// neighbour is not: no shimmer when the scroller moves. Both steps are the
// page's own, into #picture at the picture's size in device pixels, which the
// browser then shows one to one: every engine shows the same picture (left to
// the browser, WebKit scales a canvas by nearest neighbour; Firefox's blend
// weights come in sixteenths). Where the picture is a whole multiple in a
// direction, the second step copies it.
function pagePaint() {
  var source = page.canvas, target = page.picture, r = page.rect;
  if (!r) {
    return;
  }
  var w = Math.max(1, Math.floor(r.w / source.width)) * source.width;
  var h = Math.max(1, Math.floor(r.h / source.height)) * source.height;
  var multiple = page.multiple;
  if (multiple.width !== w || multiple.height !== h) {
    multiple.width = w;
    multiple.height = h;
    page.multipleContext = multiple.getContext('2d', {alpha: false});
  }
  if (target.width !== r.w || target.height !== r.h) {
    target.width = r.w;
    target.height = r.h;
    page.pictureContext = target.getContext('2d', {alpha: false});
  }
  page.multipleContext.imageSmoothingEnabled = false;
  page.multipleContext.drawImage(source, 0, 0, w, h);
  var out = page.pictureContext;
  out.imageSmoothingEnabled = true;
  out.imageSmoothingQuality = 'medium'; // bilinear (WebKit's 'low' may be less)
  out.drawImage(multiple, 0, 0, r.w, r.h);
}

// Draws the newest frame handed over, once (an animation frame that comes
// after the show has drawn it itself, at its end, draws nothing), then lets
// the show that waits for the draw go on.
function pageDraw() {
  page.drawScheduled = false;
  var f = page.frame;
  if (!f || f.drawn) {
    pageWake('afterDraw');
    return;
  }
  f.drawn = true;
  if (page.canvas.width !== f.width || page.canvas.height !== f.height) {
    page.canvas.width = f.width;
    page.canvas.height = f.height;
  }
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, f.rgba, f.width * f.height * 4);
  page.context.putImageData(new ImageData(pixels, f.width, f.height), 0, 0);
  pagePaint();
  pageSet('frame', f.number);
  page.presentsSinceDraw = 0;
  pageWake('afterDraw');
}

// Whether the controls make one bar (one row of buttons, the status line
// under it) across the stage.
function pageBarFits() {
  var side = document.getElementById('side');
  var controls = document.getElementById('controls');
  var legend = document.getElementById('legend-box');
  var middle = function (element) { return element.offsetTop + element.offsetHeight / 2; };
  return page.status.state !== 'card' && side.scrollWidth <= side.clientWidth &&
    controls.offsetHeight <= 50 && Math.abs(middle(controls) - middle(legend)) < 12;
}

// Where the picture goes. The keys and controls stand beside the picture,
// below it, or in a small frame as one bar below it, whichever leaves the
// larger picture (beside where equal, then the bar).
function pageLayout() {
  var stage = document.getElementById('stage');
  var ratio = window.devicePixelRatio || 1;
  var best = null;
  ['below', 'bar', 'beside'].forEach(function (arrange) {
    stage.setAttribute('data-arrange', arrange);
    if (arrange === 'bar' && !pageBarFits()) {
      return;
    }
    // (The view's own size, fractions and all: clientHeight rounds up too.)
    var view = page.view.getBoundingClientRect();
    var rect = pagePictureRect(Math.floor(view.width * ratio), Math.floor(view.height * ratio));
    if (!best || rect.h >= best.rect.h) {
      best = {arrange: arrange, rect: rect};
    }
  });
  stage.setAttribute('data-arrange', best.arrange);
  var r = best.rect;
  if (r.w <= 0 || r.h <= 0) {
    return;
  }
  // The start card's still stands where the picture will, Start over its middle.
  [page.picture.style, document.getElementById('still').style].forEach(function (style) {
    style.left = r.x / ratio + 'px';
    style.top = r.y / ratio + 'px';
    style.width = r.w / ratio + 'px';
    style.height = r.h / ratio + 'px';
  });
  var start = document.getElementById('start').style;
  start.left = (r.x + r.w / 2) / ratio + 'px';
  start.top = (r.y + r.h / 2) / ratio + 'px';
  page.rect = r;
  pagePaint();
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

// The frame on screen as a PNG download, named as the desktop window names
// its screenshots: intro-NNNNNN.png, the frame's number as intro-capture
// counts them.
function pageScreenshot() {
  if (page.status.frame === undefined) {
    return;
  }
  var number = String(page.status.frame);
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

function pageSetUpStage() {
  var stage = document.getElementById('stage');
  page.multiple = document.createElement('canvas');
  page.multipleContext = page.multiple.getContext('2d', {alpha: false});
  page.view.addEventListener('dblclick', function (event) {
    if (page.status.state === 'running' && event.target === page.picture) {
      pageToggleFullscreen();
    }
  });
  var fullscreen = document.getElementById('fullscreen');
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
    fullscreen.hidden = true; // an embedding page that does not allow it
  }
  fullscreen.addEventListener('click', function () {
    if (fullscreen.getAttribute('aria-disabled') !== 'true') pageToggleFullscreen();
  });
  var screenshot = document.getElementById('screenshot');
  screenshot.addEventListener('click', function () {
    if (screenshot.getAttribute('aria-disabled') !== 'true') pageScreenshot();
  });
  window.addEventListener('resize', pageLayout);
  document.addEventListener('fullscreenchange', pageLayout);
  document.addEventListener('webkitfullscreenchange', pageLayout);
  if (window.ResizeObserver) {
    new ResizeObserver(function () { pageLayout(); }).observe(stage);
  }
}
