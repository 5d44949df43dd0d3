// The intro in a link, as intro-make DIR --link writes it: the format
// version, '.', then the packed intro compressed with raw deflate and
// base64url-encoded. Two deflaters may choose different bytes; what holds is
// that every link of the same intro inflates to the same NAME.intro.
var MAKE_LINK_VERSION = '1';
var MAKE_LINK_WARN = 2000; // characters: where chat programs start to cut links
var MAKE_INTRO_MOST = 1048576; // a packed intro's most bytes, as the players take

function makeBase64Url(bytes) {
  var binary = '';
  for (var i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function makeStreamBytes(stream, most) {
  var reader = stream.getReader();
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
      if (most && total > most) {
        reader.cancel();
        throw new Error('the link\'s intro inflates to more than ' + most +
                        ' bytes, more than a packed intro can be: it is not an intro');
      }
      parts.push(chunk.value);
      return next();
    });
  }
  return next();
}

// The part after '#intro=' for a packed intro.
function makeLinkValue(block) {
  var stream = new Blob([block]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return makeStreamBytes(stream, 0).then(function (deflated) {
    return MAKE_LINK_VERSION + '.' + makeBase64Url(deflated);
  });
}

// The packed intro of a link's value; refuses in words, inflating no
// further than a packed intro can be.
function makeLinkBlock(value) {
  return Promise.resolve().then(function () {
    var dot = value.indexOf('.');
    if (dot < 0) {
      throw new Error('the link has no format version (it should read intro=1.…)');
    }
    if (value.slice(0, dot) !== MAKE_LINK_VERSION) {
      throw new Error('the link is of format version "' + value.slice(0, dot).slice(0, 8) +
                      '", which this page does not know');
    }
    var text = value.slice(dot + 1);
    if (!/^[A-Za-z0-9_-]*$/.test(text)) {
      throw new Error('the link is damaged: it holds characters a link\'s intro never has ' +
                      '(was it cut or changed on the way?)');
    }
    var binary;
    try {
      binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4));
    } catch (e) {
      throw new Error('the link is damaged: its text does not decode (was it cut?)');
    }
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) {
      bytes[i] = binary.charCodeAt(i);
    }
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return makeStreamBytes(stream, MAKE_INTRO_MOST).catch(function (e) {
      if (/inflates to more/.test(e.message)) {
        throw e;
      }
      throw new Error('the link is damaged: its intro does not inflate (was it cut?)');
    });
  });
}

// The short form for an intro whose picture, palette and font are the
// project's own: 't1.', then the name, messages.txt (without its comments)
// and scroll.txt (UTF-8, each ended by a 0 byte), raw deflate, base64url. The page packs it with the
// maker (make.js), so it plays as the packed intro would.
var MAKE_TEXTS_VERSION = 't1';

function makeTextsValue(name, messages, scroll) {
  var encoder = new TextEncoder();
  // The comments go: they do not change the intro, and the link stays short.
  messages = messages.split('\n').filter(function (line) {
    return line.trim() !== '' && !/^\s*#/.test(line);
  }).join('\n') + '\n';
  var parts = [name, messages, scroll].map(function (t) { return encoder.encode(t); });
  var size = parts.reduce(function (s, p) { return s + p.length + 1; }, 0);
  var bytes = new Uint8Array(size);
  var at = 0;
  parts.forEach(function (p) { bytes.set(p, at); at += p.length + 1; });
  var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return makeStreamBytes(stream, 0).then(function (deflated) {
    return MAKE_TEXTS_VERSION + '.' + makeBase64Url(deflated);
  });
}

// {name, messages, scroll} of a short link's value; refuses in words.
function makeTextsOf(value) {
  return makeLinkBlock('1' + value.slice(value.indexOf('.'))).then(function (bytes) {
    var decoder = new TextDecoder();
    var parts = [];
    var from = 0;
    for (var i = 0; i < bytes.length && parts.length < 3; ++i) {
      if (bytes[i] === 0) {
        parts.push(decoder.decode(bytes.subarray(from, i)));
        from = i + 1;
      }
    }
    if (parts.length !== 3) {
      throw new Error('the link is damaged: its texts are cut');
    }
    return {name: parts[0], messages: parts[1], scroll: parts[2]};
  });
}

// The packed intro of a short link, made by the maker from the project's
// picture, palette and font and the link's texts.
function makeTextsBlock(value) {
  return Promise.all([makeTextsOf(value), createMaker()]).then(function (r) {
    var texts = r[0];
    var maker = r[1];
    function call(text, fn) {
      var size = maker.lengthBytesUTF8(text) + 1;
      var room = maker._maker_room(size);
      maker.stringToUTF8(text, room, size);
      var result = fn(room, size - 1);
      maker._maker_free(room);
      return result;
    }
    call('messages.txt', function (n) {
      return call(texts.messages, function (t, size) { return maker._maker_put(n, t, size); });
    });
    call('scroll.txt', function (n) {
      return call(texts.scroll, function (t, size) { return maker._maker_put(n, t, size); });
    });
    if (!call(texts.name, function (n) { return maker._maker_make(n); })) {
      var report = JSON.parse(maker.UTF8ToString(maker._maker_report()));
      throw new Error('the intro of the link does not make an intro: ' + report.errors[0]);
    }
    return maker.HEAPU8.slice(maker._maker_block(), maker._maker_block() + maker._maker_block_size());
  });
}
