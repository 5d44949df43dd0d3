// make.html: the editors, the problems and budgets as you type, the preview
// (the player page, intro.html, restarted with the edited intro after each
// change), the downloads and the link. Checking and packing are intro-make's
// own (make.js, maker_main.cpp); the players are the site's files, fetched
// when a download asks for them.
(function () {
  'use strict';
  var maker = null;
  var made = null;        // the last good packed intro
  var lastReport = null;
  var restarts = 0;
  var timer = 0;
  var editStarted = 0;    // when the edit that the next preview shows was typed
  var previewAsked = 0;
  var $ = function (id) { return document.getElementById(id); };
  var encoder = new TextEncoder();

  function put(name, bytes) {
    var room = maker._maker_room(bytes.length);
    maker.HEAPU8.set(bytes, room);
    var nameRoom = maker._maker_room(maker.lengthBytesUTF8(name));
    maker.stringToUTF8(name, nameRoom, maker.lengthBytesUTF8(name) + 1);
    var good = maker._maker_put(nameRoom, room, bytes.length);
    maker._maker_free(room);
    maker._maker_free(nameRoom);
    return good;
  }

  function withName(name, call) {
    var size = maker.lengthBytesUTF8(name) + 1;
    var room = maker._maker_room(size);
    maker.stringToUTF8(name, room, size);
    var result = call(room);
    maker._maker_free(room);
    return result;
  }

  function introName() {
    var name = $('name').value.trim();
    return name === '' ? 'mine' : name;
  }

  function safeName(name) {
    var safe = name.replace(/[^A-Za-z0-9._-]/g, '_');
    if (safe === '' || safe[0] === '.') {
      safe = '_' + safe;
    }
    return safe;
  }

  // A problem's place: "intro/FILE:LINE:COLUMN: what" (or FILE:LINE: ...).
  function place(problem) {
    var m = /^intro\/([a-z]+\.[a-z]+):(\d+)(?::(\d+))?: ([\s\S]*)$/.exec(problem);
    if (!m) {
      return {file: '', text: problem.replace(/^intro\//, '')};
    }
    return {file: m[1], line: +m[2], column: m[3] ? +m[3] : 0, text: m[4]};
  }

  function showAt(where) {
    var box = where.file === 'messages.txt' ? $('messages') : where.file === 'scroll.txt'
      ? $('scroll') : null;
    if (!box) {
      return;
    }
    var lines = box.value.split('\n');
    var at = 0;
    for (var i = 0; i < where.line - 1 && i < lines.length; ++i) {
      at += lines[i].length + 1;
    }
    at += Math.max(0, where.column - 1);
    box.focus();
    box.setSelectionRange(at, Math.min(at + 1, box.value.length));
  }

  function showProblems(report) {
    var list = $('problems');
    list.textContent = '';
    var all = report.errors.map(function (e) { return ['error', e]; })
      .concat(report.warnings.map(function (w) { return ['warning', w]; }));
    if (all.length === 0) {
      var none = document.createElement('li');
      none.textContent = 'None: the intro is good.';
      list.appendChild(none);
    }
    all.forEach(function (item) {
      var where = place(item[1]);
      var li = document.createElement('li');
      li.className = item[0];
      if (where.file) {
        var go = document.createElement('button');
        go.type = 'button';
        go.textContent = where.file + ' line ' + where.line +
          (where.column ? ', column ' + where.column : '');
        go.addEventListener('click', function () { showAt(where); });
        li.appendChild(go);
        li.appendChild(document.createTextNode(' ' + where.text));
      } else {
        li.textContent = where.text;
      }
      li.dataset.file = where.file;
      li.dataset.line = where.line || '';
      li.dataset.column = where.column || '';
      list.appendChild(li);
    });
  }

  var dos = null; // INTRO.LIM's facts, once fetched

  function meter(label, value, most, words) {
    var row = document.createElement('div');
    row.className = 'meter';
    var name = document.createElement('span');
    name.textContent = label;
    var cell = document.createElement('span');
    var bar = document.createElement('meter');
    bar.min = 0;
    bar.max = most;
    bar.value = Math.min(value, most);
    bar.high = most * 0.9;
    bar.optimum = 0;
    var text = document.createElement('div');
    text.textContent = words;
    cell.appendChild(bar);
    cell.appendChild(text);
    row.appendChild(name);
    row.appendChild(cell);
    return row;
  }

  function thousands(n) {
    return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  }

  function showBudgets(report) {
    var box = $('budgets');
    box.textContent = '';
    box.appendChild(meter('Scroll text', report.scroll, report.scrollMost,
                          thousands(report.scroll) + ' of ' + thousands(report.scrollMost) +
                          ' characters'));
    var widest = 0;
    var widestName = '';
    report.pages.forEach(function (p) {
      if (p.inkEnd > widest) {
        widest = p.inkEnd;
        widestName = p.name;
      }
    });
    box.appendChild(meter('Widest page', widest, 320, widest ? 'ink up to column ' +
                          (widest - 1) + ' of 0-319 (page ' + widestName + ')' : 'no ink'));
    if (report.good && dos) {
      box.appendChild(meter('INTRO.COM', report.bytes, dos.blockRoom,
                            thousands(report.bytes) + ' of ' + thousands(dos.blockRoom) +
                            ' bytes of intro the DOS program has room for' +
                            (report.bytes > dos.blockRoom ? ': too large; shorten the scroll ' +
                             'text or simplify the picture' : '')));
    } else if (report.good) {
      box.appendChild(meter('Packed intro', report.bytes, MAKE_INTRO_MOST,
                            thousands(report.bytes) + ' bytes'));
    }
  }

  function make() {
    put('messages.txt', encoder.encode($('messages').value));
    put('scroll.txt', encoder.encode($('scroll').value));
    var good = withName(introName(), function (n) { return maker._maker_make(n); });
    var report = JSON.parse(maker.UTF8ToString(maker._maker_report()));
    lastReport = report;
    showProblems(report);
    showBudgets(report);
    document.body.dataset.good = good ? 'yes' : 'no';
    if (good) {
      made = maker.HEAPU8.slice(maker._maker_block(),
                                maker._maker_block() + maker._maker_block_size());
      restart();
    } else {
      $('preview-state').textContent = 'The preview shows the last good intro; mend the ' +
        'problems listed to see your edit.';
    }
    return good;
  }

  function changed() {
    editStarted = editStarted || performance.now();
    clearTimeout(timer);
    timer = setTimeout(function () { make(); }, 300);
  }

  function restart() {
    if (!made) {
      return;
    }
    makeLinkValue(made).then(function (value) {
      restarts += 1;
      var frame = $('preview');
      previewAsked = editStarted || performance.now();
      editStarted = 0;
      frame.dataset.restarts = restarts;
      var query = 'start=1&r=' + restarts;
      if (window.makePreviewQuery) { // the tests: freeze=R&pace=0
        query = window.makePreviewQuery + '&r=' + restarts;
      }
      frame.src = 'intro.html?' + query + '#intro=' + value;
      $('preview-state').textContent = 'Playing your intro (' + thousands(made.length) +
        ' bytes packed). Click the show to give it the keys: Space pauses, as on the player page.';
      showLink(value);
    });
  }

  function showLink(value) {
    var address = new URL('intro.html#intro=' + value, location.href).href;
    $('link').href = address;
    var state = $('link-state');
    state.textContent = 'The link is ' + thousands(address.length) + ' characters long' +
      (address.length > MAKE_LINK_WARN ? ': past about 2,000, chat programs and some mail may ' +
       'cut it; send NAME.intro or intro.html instead' : '.');
    state.className = address.length > MAKE_LINK_WARN ? 'warn' : '';
    state.dataset.length = address.length;
  }

  function save(bytes, name, type) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: type || 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 60000);
  }

  function fetchBytes(path) {
    return fetch(path).then(function (r) {
      if (!r.ok) {
        throw new Error(path + ' could not be fetched (' + r.status + ')');
      }
      return r.arrayBuffer();
    }).then(function (b) { return new Uint8Array(b); });
  }

  function joined(parts) {
    var size = parts.reduce(function (s, p) { return s + p.length; }, 0);
    var out = new Uint8Array(size);
    var at = 0;
    parts.forEach(function (p) { out.set(p, at); at += p.length; });
    return out;
  }

  function dosFacts() {
    return fetch('players/INTRO.LIM').then(function (r) { return r.text(); }).then(function (t) {
      var facts = {};
      t.split('\n').forEach(function (line) {
        var w = line.trim().split(/\s+/);
        if (w.length === 2) {
          facts[w[0]] = parseInt(w[1], 16);
        }
      });
      return {bytes: facts['image-end'] - 0x100, blockRoom: facts['block-room']};
    });
  }

  // Each player with the intro put in as intro-make puts it (tools/make/players.cpp).
  var downloads = {
    intro: function (block) { return Promise.resolve([block, safeName(introName()) + '.intro']); },
    com: function (block) {
      return Promise.all([fetchBytes('players/INTRO.COM'), dosFacts()]).then(function (r) {
        if (block.length > r[1].blockRoom) {
          throw new Error('the intro is ' + thousands(block.length) + ' bytes, INTRO.COM has ' +
                          'room for ' + thousands(r[1].blockRoom));
        }
        return [joined([r[0].subarray(0, r[1].bytes), block]), 'INTRO.COM'];
      });
    },
    exe: function (block) {
      return fetchBytes('players/intro.exe').then(function (exe) {
        var magic = 'QEXBLOCK';
        var n = exe.length;
        var carries = n >= 16 && magic.split('').every(function (c, i) {
          return exe[n - 16 + i] === c.charCodeAt(0);
        });
        if (carries) {
          var size = (exe[n - 8] | exe[n - 7] << 8 | exe[n - 6] << 16 | exe[n - 5] << 24) >>> 0;
          if (size <= n - 16) {
            exe = exe.subarray(0, n - 16 - size);
          }
        }
        var trailer = new Uint8Array(16);
        for (var i = 0; i < 8; ++i) {
          trailer[i] = magic.charCodeAt(i);
        }
        trailer[8] = block.length & 255;
        trailer[9] = block.length >> 8 & 255;
        trailer[10] = block.length >> 16 & 255;
        trailer[11] = block.length >>> 24;
        return [joined([exe, block, trailer]), 'intro.exe'];
      });
    },
    html: function (block) {
      return fetchBytes('players/intro.html').then(function (page) {
        var text = new TextDecoder('latin1').decode(page);
        var mark = '<script type="application/octet-stream" id="intro-block">';
        var at = text.indexOf(mark + '</script>');
        if (at < 0) {
          throw new Error('the site\'s intro.html has no place for an intro');
        }
        at += mark.length;
        var b64 = encoder.encode(btoa(String.fromCharCode.apply(null, Array.from(block))));
        return [joined([page.subarray(0, at), b64, page.subarray(at)]), 'intro.html',
                'text/html'];
      });
    },
  };

  function download(kind) {
    if (!made || !lastReport || !lastReport.good) {
      $('link-state').textContent = 'Mend the problems listed first: nothing is made from an ' +
        'intro with problems.';
      return;
    }
    downloads[kind](made).then(function (r) { save(r[0], r[1], r[2]); }).catch(function (e) {
      $('link-state').textContent = 'Not downloaded: ' + e.message + '.';
    });
  }

  function own(name) {
    withName(name, function (n) { return maker._maker_own(n); });
    make();
  }

  function loadFile(input, name) {
    var file = input.files[0];
    if (!file) {
      return;
    }
    file.arrayBuffer().then(function (b) {
      put(name, new Uint8Array(b));
      make();
    });
  }

  function text(name) {
    // The project's own file, read back from the maker's folder.
    var bytes = window.MAKE_OWN_TEXTS && window.MAKE_OWN_TEXTS[name];
    return bytes;
  }

  function start(instance) {
    maker = instance;
    window.makeMaker = instance;
    return Promise.all([Promise.all(['messages.txt', 'scroll.txt'].map(function (name) {
      return fetch('own/' + name).then(function (r) { return r.text(); });
    })).catch(function () { return ['', '']; }), dosFacts().catch(function () { return null; })])
      .then(function (r) {
        dos = r[1];
        var texts = {'messages.txt': r[0][0], 'scroll.txt': r[0][1]};
        var hash = location.hash.replace(/^#/, '');
        if (!$('messages').value) {
          $('messages').value = texts['messages.txt'] || '';
        }
        if (!$('scroll').value) {
          $('scroll').value = texts['scroll.txt'] || '';
        }
        $('messages').addEventListener('input', changed);
        $('scroll').addEventListener('input', changed);
        $('name').addEventListener('input', changed);
        $('restart').addEventListener('click', restart);
        document.querySelectorAll('[data-download]').forEach(function (b) {
          b.addEventListener('click', function () { download(b.dataset.download); });
        });
        document.querySelectorAll('[data-own]').forEach(function (b) {
          b.addEventListener('click', function () { own(b.dataset.own); });
        });
        $('palette').addEventListener('change', function () { loadFile($('palette'), 'palette.txt'); });
        $('font').addEventListener('change', function () { loadFile($('font'), 'font.txt'); });
        $('picture').addEventListener('change', function () { loadFile($('picture'), 'picture.png'); });
        $('copy-link').addEventListener('click', function () {
          var address = $('link').href;
          (navigator.clipboard ? navigator.clipboard.writeText(address) : Promise.reject())
            .then(function () { $('link-state').textContent += ' Copied.'; })
            .catch(function () { $('link-state').textContent += ' Copy it from "Open the link".'; });
        });
        $('preview').addEventListener('load', function () {
          if (previewAsked) {
            window.makeRestartMs = performance.now() - previewAsked;
            previewAsked = 0;
          }
        });
        document.body.dataset.ready = 'yes';
        make();
        void hash;
        void text;
      });
  }

  createMaker().then(start).catch(function (e) {
    $('preview-state').textContent = 'The maker could not start: ' + e.message;
  });
  window.makeNow = function () { clearTimeout(timer); return make(); };
  // The bytes a download gives, base64 (for the tests, which compare them
  // with intro-make's).
  window.makeDownloadBytes = function (kind) {
    return downloads[kind](made).then(function (r) { return makeBase64Url(r[0]); });
  };
})();
