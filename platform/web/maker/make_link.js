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
