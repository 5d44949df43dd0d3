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
      pictureCost();
      showEntries(report);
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

  // "Start at": the start, or one of the 30 entries by its page's name; the
  // preview then opens paused on the frame in which that entry's page comes
  // into the window (the report gives each entry's frame, at= counts alike).
  function showEntries(report) {
    var from = $('preview-from');
    var chosen = from.selectedIndex;
    var entries = report.entries || [];
    while (from.options.length > 1) {
      from.remove(1);
    }
    entries.forEach(function (entry, k) {
      var option = document.createElement('option');
      option.value = String(k);
      option.dataset.frame = String(entry.frame);
      option.textContent = 'page ' + (k + 1) + ': ' + entry.page;
      from.appendChild(option);
    });
    from.selectedIndex = chosen > 0 && chosen < from.options.length ? chosen : 0;
  }

  function startFrame() {
    var from = $('preview-from');
    var option = from.options[from.selectedIndex];
    return option && option.value !== '' ? +option.dataset.frame : 0;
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
      var at = startFrame();
      if (at) {
        query = 'start=1&at=' + at + '&r=' + restarts;
      } else if (window.makePreviewQuery) { // the tests: freeze=R&pace=0
        query = window.makePreviewQuery + '&r=' + restarts;
      }
      frame.dataset.at = at || '';
      frame.src = 'intro.html?' + query + '#intro=' + value;
      $('preview-state').textContent = (at ? 'Your intro (' + thousands(made.length) +
        ' bytes packed), held on frame ' + thousands(at) + ', where ' +
        $('preview-from').options[$('preview-from').selectedIndex].textContent +
        ' comes in. Click the show and press Pause, P or any key to play on; F9 and F10 step.'
        : 'Playing your intro (' + thousands(made.length) + ' bytes packed). Click the show ' +
        'to give it the keys: Space pauses, as on the player page.');
      showLink(value).then(function () { $('link-state').dataset.restart = restarts; });
    });
  }

  // The project's picture, palette and font as the maker started with them:
  // while all three are still these, the short link (the texts alone) will do.
  var ownFiles = {};
  function same(a, b) {
    return a && b && a.length === b.length && a.every(function (v, i) { return v === b[i]; });
  }
  function onlyTexts() {
    return ['picture.png', 'palette.txt', 'font.txt'].every(function (n) {
      return same(fileOf(n), ownFiles[n]);
    });
  }

  function showLink(value) {
    var whole = new URL('intro.html#intro=' + value, location.href).href;
    var shown = onlyTexts() ? makeTextsValue(introName(), $('messages').value, $('scroll').value)
      : Promise.resolve(null);
    return shown.then(function (texts) {
      var address = texts ? new URL('intro.html#intro=' + texts, location.href).href : whole;
      $('link').href = address;
      var state = $('link-state');
      state.textContent = 'The link is ' + thousands(address.length) + ' characters long' +
        (texts ? ' (your texts, with the project\'s picture, palette and font; the whole intro ' +
         'would take ' + thousands(whole.length) + ')' : '') +
        (address.length > MAKE_LINK_WARN ? ': past about 2,000, chat programs and some mail may ' +
         'cut it; send NAME.intro or intro.html instead' : '.');
      state.className = address.length > MAKE_LINK_WARN ? 'warn' : '';
      state.dataset.length = address.length;
      state.dataset.whole = whole.length;
      state.dataset.whole_link = whole;
      $('link').dataset.whole = whole;
    });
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
    return fetch('make-player.lim').then(function (r) { return r.text(); }).then(function (t) {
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
      return Promise.all([fetchBytes('make-player.com'), dosFacts()]).then(function (r) {
        if (block.length > r[1].blockRoom) {
          throw new Error('the intro is ' + thousands(block.length) + ' bytes, INTRO.COM has ' +
                          'room for ' + thousands(r[1].blockRoom));
        }
        return [joined([r[0].subarray(0, r[1].bytes), block]), 'INTRO.COM'];
      });
    },
    exe: function (block) {
      return fetchBytes('make-player.exe').then(function (exe) {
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
      return fetchBytes('make-player.html').then(function (page) {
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

  // The definition folder as a zip (stored, no compression, a fixed date):
  // NAME/messages.txt, scroll.txt, picture.png, palette.txt, font.txt as the
  // maker holds them, what intro-make reads.
  function zip(folder) {
    var local = [];
    var central = [];
    var at = 0;
    function le(n, bytes) {
      var out = [];
      for (var i = 0; i < bytes; ++i) {
        out.push(n >>> 8 * i & 255);
      }
      return out;
    }
    ['messages.txt', 'scroll.txt', 'picture.png', 'palette.txt', 'font.txt'].forEach(function (n) {
      var body = fileOf(n) || new Uint8Array(0);
      var name = encoder.encode(folder + '/' + n);
      var crc = crc32(body);
      var common = [].concat(le(20, 2), le(0, 2), le(0, 2), le(0, 2), le(33, 2), le(crc, 4),
                             le(body.length, 4), le(body.length, 4), le(name.length, 2), le(0, 2));
      var head = new Uint8Array([].concat(le(0x04034b50, 4), common));
      local.push(head, name, body);
      central.push(new Uint8Array([].concat(le(0x02014b50, 4), le(20, 2), common, le(0, 2),
                                            le(0, 2), le(0, 2), le(0, 4), le(at, 4))), name);
      at += head.length + name.length + body.length;
    });
    var dir = joined(central);
    var end = new Uint8Array([].concat(le(0x06054b50, 4), le(0, 2), le(0, 2), le(5, 2), le(5, 2),
                                       le(dir.length, 4), le(at, 4), le(0, 2)));
    return joined(local.concat([dir, end]));
  }
  downloads.zip = function () {
    var name = safeName(introName());
    return Promise.resolve([zip(name), name + '.zip', 'application/zip']);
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
    if (name === 'picture.png') {
      pictureSource = null;
    } else if (name === 'palette.txt' && pictureSource) {
      fit(pictureSource.bytes, pictureSource.isPng, pictureSource.file);
      return;
    }
    make();
    showPicture();
    pictureCost();
  }

  function loadFile(input, name) {
    var file = input.files[0];
    if (!file) {
      return;
    }
    file.arrayBuffer().then(function (b) {
      put(name, new Uint8Array(b));
      if (name === 'palette.txt' && pictureSource) {
        fit(pictureSource.bytes, pictureSource.isPng, pictureSource.file);
        return;
      }
      make();
      showPicture();
      pictureCost();
    });
  }

  // A file of the definition as the maker holds it.
  function fileOf(name) {
    var at = withName(name, function (n) { return maker._maker_file(n); });
    return at ? maker.HEAPU8.slice(at, at + maker._maker_file_size()) : null;
  }

  function showPicture() {
    var png = fileOf('picture.png');
    var img = $('fitted');
    if (img.src) {
      URL.revokeObjectURL(img.src);
    }
    img.src = png ? URL.createObjectURL(new Blob([png], {type: 'image/png'})) : '';
  }

  function pictureCost() {
    if (!made || made.length < 40) {
      return;
    }
    var v = new DataView(made.buffer, made.byteOffset, made.byteLength);
    $('picture-state').textContent = 'The picture takes ' + thousands(v.getUint32(32, true)) +
      ' bytes of the packed intro.';
  }

  // Big-endian 32 bits, a PNG chunk, and an RGB PNG of the browser's decoding.
  function be32(n) { return [n >>> 24, n >> 16 & 255, n >> 8 & 255, n & 255]; }
  var CRC = (function () {
    var t = new Uint32Array(256);
    for (var n = 0; n < 256; ++n) {
      var c = n;
      for (var k = 0; k < 8; ++k) {
        c = c & 1 ? 0xEDB88320 ^ c >>> 1 : c >>> 1;
      }
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(bytes, crc) {
    crc = ~(crc || 0) >>> 0;
    for (var i = 0; i < bytes.length; ++i) {
      crc = CRC[(crc ^ bytes[i]) & 255] ^ crc >>> 8;
    }
    return ~crc >>> 0;
  }
  function pngChunk(type, body) {
    var typed = joined([encoder.encode(type), body]);
    return joined([new Uint8Array(be32(body.length)), typed, new Uint8Array(be32(crc32(typed)))]);
  }
  function rgbPng(image) {
    var w = image.width, h = image.height, rgba = image.data;
    var raw = new Uint8Array((w * 3 + 1) * h);
    for (var y = 0, o = 0; y < h; ++y) {
      raw[o++] = 0;
      for (var x = 0; x < w; ++x) {
        var i = (y * w + x) * 4;
        raw[o++] = rgba[i];
        raw[o++] = rgba[i + 1];
        raw[o++] = rgba[i + 2];
      }
    }
    var stream = new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(stream).arrayBuffer().then(function (z) {
      var header = new Uint8Array(be32(w).concat(be32(h), [8, 2, 0, 0, 0]));
      return joined([new Uint8Array([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
                     pngChunk('IHDR', header), pngChunk('IDAT', new Uint8Array(z)),
                     pngChunk('IEND', new Uint8Array(0))]);
    });
  }
  function browserPng(file) {
    return createImageBitmap(file).then(function (bitmap) {
      var most = 8192;
      if (bitmap.width > most || bitmap.height > most) {
        throw new Error('the picture is ' + bitmap.width + ' x ' + bitmap.height +
                        ' pixels; at most 8192 a side');
      }
      var canvas = document.createElement('canvas');
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      var g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return rgbPng(g.getImageData(0, 0, canvas.width, canvas.height));
    });
  }

  var pictureSource = null; // the last image given, fitted again when the dither or palette changes

  // The image as the picture: a PNG as given (as intro-make --fit takes it),
  // any other image (or a PNG the maker's reader does not take) as the
  // browser decodes it.
  function fit(bytes, isPng, file) {
    var dither = $('dither').checked ? 1 : 0;
    var tried = isPng ? Promise.resolve(bytes) : browserPng(file);
    return tried.then(function (png) {
      put('../source.png', png);
      if (withName('../source.png', function (n) { return maker._maker_fit(n, dither); })) {
        return true;
      }
      var why = JSON.parse(maker.UTF8ToString(maker._maker_report())).errors[0] || '';
      if (isPng && file) {
        isPng = false;
        return browserPng(file).then(function (again) {
          put('../source.png', again);
          if (withName('../source.png', function (n) { return maker._maker_fit(n, dither); })) {
            return true;
          }
          throw new Error(why);
        });
      }
      throw new Error(why);
    }).then(function () {
      showPicture();
      make();
      pictureCost();
    }).catch(function (e) {
      $('picture-state').textContent = 'Not taken: ' + String(e.message || e)
        .replace(/^\.\.\/source\.png: /, '') + '.';
    });
  }

  function takePicture(file) {
    if (!file) {
      return;
    }
    file.arrayBuffer().then(function (b) {
      var bytes = new Uint8Array(b);
      var isPng = bytes.length > 8 && bytes[0] === 0x89 && bytes[1] === 0x50;
      pictureSource = {bytes: bytes, isPng: isPng, file: file};
      $('picture-state').textContent = 'Fitting ' + file.name + '…';
      fit(bytes, isPng, file);
    });
  }

  // Going on with an intro: its packed block back into the five files.
  function openBlock(block, from) {
    var room = maker._maker_room(block.length);
    maker.HEAPU8.set(block, room);
    var good = maker._maker_open(room, block.length);
    maker._maker_free(room);
    var report = JSON.parse(maker.UTF8ToString(maker._maker_report()));
    if (!good) {
      throw new Error(from + ' holds no intro this maker can open: ' + report.errors[0]);
    }
    var decoder = new TextDecoder();
    $('messages').value = decoder.decode(fileOf('messages.txt'));
    $('scroll').value = decoder.decode(fileOf('scroll.txt'));
    if (report.name) {
      $('name').value = report.name;
    }
    pictureSource = null;
    make();
    showPicture();
    $('open-state').textContent = 'Opened ' + from + (report.name ? ' ("' + report.name + '")' : '') +
      ': edit it as your own.';
  }

  var MAGIC = [0x89, 0x51, 0x45, 0x58, 0x0D, 0x0A, 0x1A, 0x0A];
  // The packed intro inside a file: a NAME.intro is one, an INTRO.COM or
  // intro.exe carries one after the program, an intro.html inlines it.
  function blockIn(bytes) {
    var text = new TextDecoder('latin1').decode(bytes.subarray(0, Math.min(bytes.length, 1 << 22)));
    var mark = 'id="intro-block">';
    var at = text.lastIndexOf(mark);
    if (at >= 0 && /^\s*<|html/i.test(text.slice(0, 200))) {
      var inline = text.slice(at + mark.length, text.indexOf('</script>', at)).replace(/\s+/g, '');
      var binary = atob(inline);
      return Uint8Array.from(binary, function (c) { return c.charCodeAt(0); });
    }
    for (var i = bytes.length - 64; i >= 0; --i) {
      if (MAGIC.every(function (m, k) { return bytes[i + k] === m; })) {
        var v = new DataView(bytes.buffer, bytes.byteOffset + i);
        return bytes.subarray(i, Math.min(bytes.length, i + v.getUint32(12, true)));
      }
    }
    return bytes;
  }

  // The files of a zip (stored or deflated), by their names without folders.
  function unzip(bytes) {
    var v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var files = [];
    for (var at = 0; at + 30 <= bytes.length && v.getUint32(at, true) === 0x04034b50;) {
      var method = v.getUint16(at + 8, true);
      var size = v.getUint32(at + 18, true);
      var nameLength = v.getUint16(at + 26, true);
      var extra = v.getUint16(at + 28, true);
      if (v.getUint16(at + 6, true) & 8) {
        throw new Error('a zip written as a stream (sizes after the data); zip the folder again');
      }
      var name = new TextDecoder().decode(bytes.subarray(at + 30, at + 30 + nameLength));
      var body = bytes.subarray(at + 30 + nameLength + extra, at + 30 + nameLength + extra + size);
      files.push({name: name.replace(/^.*\//, ''), method: method, body: body});
      at += 30 + nameLength + extra + size;
    }
    return Promise.all(files.map(function (f) {
      if (f.method === 0) {
        return f;
      }
      if (f.method !== 8) {
        throw new Error(f.name + ' is packed in a way this maker does not read (method ' + f.method + ')');
      }
      var stream = new Blob([f.body]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      return makeStreamBytes(stream, 16 << 20).then(function (b) {
        return {name: f.name, body: b};
      });
    }));
  }

  var DEFINITION = ['messages.txt', 'scroll.txt', 'picture.png', 'palette.txt', 'font.txt'];
  function openFile(file) {
    $('open-state').textContent = 'Opening ' + file.name + '…';
    return file.arrayBuffer().then(function (b) {
      var bytes = new Uint8Array(b);
      if (bytes[0] === 0x50 && bytes[1] === 0x4B) {
        return unzip(bytes).then(function (files) {
          var found = files.filter(function (f) { return DEFINITION.indexOf(f.name) >= 0; });
          if (found.length === 0) {
            throw new Error(file.name + ' holds none of ' + DEFINITION.join(', '));
          }
          found.forEach(function (f) { put(f.name, f.body); });
          var decoder = new TextDecoder();
          found.forEach(function (f) {
            if (f.name === 'messages.txt' || f.name === 'scroll.txt') {
              $(f.name.replace('.txt', '')).value = decoder.decode(f.body);
            }
          });
          $('name').value = file.name.replace(/\.zip$/i, '');
          pictureSource = null;
          make();
          showPicture();
          $('open-state').textContent = 'Opened ' + file.name + ' (' +
            found.map(function (f) { return f.name; }).join(', ') + ').';
        });
      }
      openBlock(blockIn(bytes), file.name);
    }).catch(function (e) {
      $('open-state').textContent = 'Not opened: ' + e.message + '.';
    });
  }

  function openLink(address) {
    var at = address.indexOf('intro=');
    if (at < 0) {
      $('open-state').textContent = 'Not opened: that is not a link to an intro (it has no ' +
        '"#intro=" part).';
      return Promise.resolve();
    }
    var value = address.slice(at + 6).split('&')[0];
    if (value.indexOf(MAKE_TEXTS_VERSION + '.') === 0) {
      return makeTextsOf(value).then(function (texts) {
        ['picture.png', 'palette.txt', 'font.txt'].forEach(function (n) {
          withName(n, function (name) { return maker._maker_own(name); });
        });
        $('messages').value = texts.messages;
        $('scroll').value = texts.scroll;
        $('name').value = texts.name;
        pictureSource = null;
        make();
        showPicture();
        $('open-state').textContent = 'Opened the link ("' + texts.name + '"): edit it as your own.';
      }).catch(function (e) {
        $('open-state').textContent = 'Not opened: ' + e.message + '.';
      });
    }
    return makeLinkBlock(value).then(function (block) {
      openBlock(block, 'the link');
    }).catch(function (e) {
      $('open-state').textContent = 'Not opened: ' + e.message + '.';
    });
  }

  function start(instance) {
    maker = instance;
    window.makeMaker = instance;
    return Promise.all([Promise.all(['messages.txt', 'scroll.txt'].map(function (name) {
      return fetch('make-own-' + name).then(function (r) { return r.text(); });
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
        $('preview-from').addEventListener('change', restart);
        document.querySelectorAll('[data-download]').forEach(function (b) {
          b.addEventListener('click', function () { download(b.dataset.download); });
        });
        document.querySelectorAll('[data-own]').forEach(function (b) {
          b.addEventListener('click', function () { own(b.dataset.own); });
        });
        $('palette').addEventListener('change', function () { loadFile($('palette'), 'palette.txt'); });
        $('font').addEventListener('change', function () { loadFile($('font'), 'font.txt'); });
        $('picture-png').addEventListener('change', function () {
          loadFile($('picture-png'), 'picture.png');
        });
        $('picture').addEventListener('change', function () { takePicture($('picture').files[0]); });
        $('dither').addEventListener('change', function () {
          if (pictureSource) {
            fit(pictureSource.bytes, pictureSource.isPng, pictureSource.file);
          }
        });
        var drop = $('drop');
        drop.addEventListener('dragover', function (e) { e.preventDefault(); drop.classList.add('over'); });
        drop.addEventListener('dragleave', function () { drop.classList.remove('over'); });
        drop.addEventListener('drop', function (e) {
          e.preventDefault();
          drop.classList.remove('over');
          takePicture(e.dataTransfer.files[0]);
        });
        showPicture();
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
        $('open').addEventListener('change', function () {
          if ($('open').files[0]) {
            openFile($('open').files[0]);
          }
        });
        $('open-link-go').addEventListener('click', function () { openLink($('open-link').value); });
        if ('serviceWorker' in navigator && location.protocol !== 'file:') {
          navigator.serviceWorker.register('service-worker.js').catch(function () {});
        }
        ['picture.png', 'palette.txt', 'font.txt'].forEach(function (n) { ownFiles[n] = fileOf(n); });
        document.body.dataset.ready = 'yes';
        make();
        if (/(^|&)intro=/.test(hash)) {
          return openLink(hash);
        }
      });
  }

  createMaker().then(start).catch(function (e) {
    $('preview-state').textContent = 'The maker could not start: ' + e.message;
  });
  window.makeTakePicture = function (file, dither) {
    $('dither').checked = !!dither;
    takePicture(file);
  };
  window.makeOpenFile = openFile;
  window.makeOpenLink = openLink;
  window.makeNow = function () { clearTimeout(timer); return make(); };
  // The bytes a download gives, base64 (for the tests, which compare them
  // with intro-make's).
  window.makeDownloadBytes = function (kind) {
    return downloads[kind](made).then(function (r) { return makeBase64Url(r[0]); });
  };
})();
