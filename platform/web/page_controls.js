// The controls and the keys: the keyboard to the show, the buttons, the start
// card, the end and "Play again", and the line that says where the keyboard
// is.

function pageEnter(state) {
  pageSet('state', state);
  document.getElementById('loading').hidden = state !== 'loading';
  document.getElementById('card').hidden = state !== 'card';
  document.getElementById('ended').hidden = state !== 'ended';
  // Tab reaches the show's surface only while the show runs (not the card's
  // hidden one); the keys it takes never include Tab.
  page.view.tabIndex = state === 'running' ? 0 : -1;
  pageLayout(); // the panel beside or below the picture holds other things now
  pageFocusNote();
}

function pageFocusShow() {
  page.view.focus({preventScroll: true});
}

// Says where the keyboard is: with the show, or elsewhere on the page.
function pageFocusNote() {
  var withShow = document.activeElement === page.view;
  pageSet('keyboard', withShow ? 'show' : 'elsewhere');
  var note = document.getElementById('focus-note');
  if (page.status.state !== 'running') {
    note.textContent = '';
  } else if (withShow) {
    note.textContent = 'The keys go to the show.';
  } else {
    note.textContent = 'The keyboard is elsewhere: click or tap the picture to give it to the show.';
  }
}

// Whether the show takes keys and buttons now.
function pageTakesInput() {
  return page.status.state === 'running' && runtimeInitialized;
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
  if (!pageTakesInput() || event.metaKey || event.altKey || /^F([1-8]|11|12)$/.test(event.key)) {
    return; // the browser's own shortcuts and function keys stay the browser's
  }
  if (event.key === 'Tab') {
    return; // Tab and Shift+Tab move the focus, as on every web page
  }
  pageSendKey(event.key, (event.ctrlKey ? 1 : 0) | (event.shiftKey ? 2 : 0));
  // Space, Enter, + and - (and every other key the show hears) neither
  // scroll the page nor move the focus; Ctrl+key types its code and still
  // does what the browser does with it.
  if (!event.ctrlKey) {
    event.preventDefault();
  }
}

function pageStart() {
  if (page.status.state !== 'card') {
    return;
  }
  pageEnter('running');
  pageFocusShow();
  pageWake('start');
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

// The buttons that only a held show has: marked unavailable (and greyed)
// while it runs, where they keep their places.
function pageHeldButtons() {
  var held = document.querySelectorAll('#controls .held');
  for (var i = 0; i < held.length; ++i) {
    held[i].setAttribute('aria-disabled', pageHeld() ? 'false' : 'true');
  }
}

// A long seek to the frame of at=: how far it has come over the picture
// (frame of target), the buttons greyed and marked unavailable; (null,
// null): it has arrived.
function pageShowSeeking(frame, target) {
  var box = document.getElementById('seeking');
  var seeking = frame !== null;
  if (seeking !== (page.status.seeking === 1)) {
    pageSet('seeking', seeking ? 1 : null);
    box.hidden = !seeking;
    document.getElementById('loading').hidden = seeking || page.status.state !== 'loading';
    var buttons = document.querySelectorAll('#controls button:not(.held)');
    for (var i = 0; i < buttons.length; ++i) {
      buttons[i].setAttribute('aria-disabled', seeking ? 'true' : 'false');
    }
  }
  if (seeking) {
    document.getElementById('seeking-text').textContent = 'Going to frame ' +
      target.toLocaleString('en') + ': ' + Math.floor(100 * frame / target) + ' %';
    document.getElementById('seeking-bar').value = frame / target;
  }
}

function pageShowEnded() {
  pageEnter('ended');
  document.getElementById('announce').textContent = 'The show has ended.';
  document.getElementById('again').focus({preventScroll: true});
}

// A control button: the key it stands for reaches the show, and the keyboard
// stays with the show.
function pageButton(button) {
  var code = button.getAttribute('data-code');
  var key = button.getAttribute('data-key');
  if (!pageTakesInput() || button.getAttribute('aria-disabled') === 'true') {
    return;
  }
  if (button.id === 'end' && pageHeld()) {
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

function pageSetUpControls() {
  var stage = document.getElementById('stage');
  page.view.addEventListener('keydown', pageKeyDown);
  // A click or tap anywhere on the stage but on a control gives the show the
  // keyboard.
  stage.addEventListener('click', function (event) {
    if (page.status.state === 'card') {
      if (event.target.closest('#card')) {
        pageStart(); // a click or tap on the still starts the show too
      }
      return;
    }
    if (!event.target.closest('button, a, summary, input')) {
      pageFocusShow();
    }
  });
  document.addEventListener('keydown', function (event) {
    if (page.status.state === 'card' && (event.key === 'Enter' || event.key === ' ') &&
        !event.target.closest('a, summary')) {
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
  var buttons = document.querySelectorAll('#controls button[data-code], #controls button[data-key]');
  for (var i = 0; i < buttons.length; ++i) {
    (function (button) {
      if (button.hasAttribute('data-repeat')) {
        pageRepeating(button);
      } else {
        button.addEventListener('click', function () { pageButton(button); });
      }
    })(buttons[i]);
  }
  // The page's buttons never take the focus from the show.
  var others = document.querySelectorAll('#controls button');
  for (var j = 0; j < others.length; ++j) {
    others[j].addEventListener('pointerdown', function (event) { event.preventDefault(); });
  }
  document.getElementById('again').addEventListener('click', function () {
    pageSet('exit', null);
    document.getElementById('announce').textContent = '';
    pageEnter('running');
    pageFocusShow();
    pageWake('playAgain');
  });
}
