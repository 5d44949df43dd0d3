// The controls and the keys: the keyboard to the show, the buttons, the start
// card, the end and "Play again", and the line that says where the keyboard
// is.

function pageEnter(state) {
  pageSet('state', state);
  document.getElementById('loading').hidden = state !== 'loading';
  document.getElementById('card').hidden = state !== 'card';
  document.getElementById('ended').hidden = state !== 'ended';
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
  if (event.key === 'Tab' && pageHeld()) {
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

function pageShowEnded() {
  pageEnter('ended');
  document.getElementById('again').focus({preventScroll: true});
}

// A control button: the key it stands for reaches the show, and the keyboard
// stays with the show.
function pageButton(button) {
  var code = button.getAttribute('data-code');
  var key = button.getAttribute('data-key');
  if (!pageTakesInput()) {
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
    if (page.status.state === 'card' && (event.key === 'Enter' || event.key === ' ') &&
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
  if (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches) {
    // The buttons carry the keys' names: the list starts folded.
    document.getElementById('legend-box').open = false;
  }
  document.getElementById('again').addEventListener('click', function () {
    pageSet('exit', null);
    pageEnter('running');
    pageFocusShow();
    pageWake('playAgain');
  });
}
