// Addresses and links: the address's parameters for the show, the link to a
// moment, and the message for a refused address.

// How long the address "link to this moment" makes can get. Up to 8,000
// characters the moment goes into the query (?keys=...&at=N): what web
// servers take in a request's first line by default (Apache 8,190 bytes,
// nginx 8 KB). A longer one goes after '#', which never travels to the
// server, up to 1,000,000 characters, within every engine's own limit on an
// address (Firefox 1 MB, the smallest); a longer one still is not made.
var MOMENT_QUERY_LIMIT = 8000;
var MOMENT_ADDRESS_LIMIT = 1000000;

// The parameters of the address: the query, then what follows '#' (it never
// reaches the server, so it is not bound by the server's limit on an
// address's length).
function pageAddressQuery() {
  var query = location.search.replace(/^\?/, '');
  var fragment = location.hash.replace(/^#/, '');
  return query && fragment ? query + '&' + fragment : query + fragment;
}

// While paused: an address that opens the page paused on this frame with the
// keys that led here (keys= and at=), shown beside the controls and put into
// the clipboard.
function pageLinkMoment() {
  if (!pageTakesInput() || !pageHeld()) {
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
    pageSet('moment', 'too-long');
    return;
  }
  field.value = address;
  field.hidden = false;
  pageSet('moment', address);
  text.textContent = label.charAt(0).toUpperCase() + label.slice(1) + ':';
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(address).then(function () {
      text.textContent = 'Copied to the clipboard, ' + label + ':';
      pageSet('moment-copied', 1);
    }, function () {
      text.textContent = 'The address of this moment (copy it from here):';
    });
  }
}

function pageHideMoment() {
  document.getElementById('moment').hidden = true;
  pageSet('moment', null);
  pageSet('moment-copied', null);
}

// The address without the part of pageAddressQuery() at start (length
// characters, one '&' beside it with it): the rest of the query stays in the
// query, the rest after '#' after '#'.
function pageAddressWithout(start, length) {
  var query = location.search.replace(/^\?/, '');
  var fragment = location.hash.replace(/^#/, '');
  var cut = function (text, from) {
    var rest = text.slice(0, from) + text.slice(from + length);
    return rest.replace(/&&/, '&').replace(/^&|&$/g, '');
  };
  if (query && start < query.length) {
    query = cut(query, start);
  } else {
    fragment = cut(fragment, query ? start - query.length - 1 : start);
  }
  return location.pathname + (query ? '?' + query : '') + (fragment ? '#' + fragment : '');
}

function pageShowRefused(text, start, length) {
  document.getElementById('refused-text').textContent = 'This address cannot be used. ' + text;
  document.getElementById('plain').href = location.pathname;
  document.getElementById('without-link').href = pageAddressWithout(start, length);
  document.getElementById('without').hidden = false;
  document.getElementById('refused').hidden = false;
  pageEnter('refused');
  pageSet('refused', 1);
}

function pageSetUpLinks() {
  document.getElementById('link-moment').addEventListener('click', pageLinkMoment);
  // A new part after '#' (a moment's link opened from a page that shows
  // another) is a new address: the show starts anew from it.
  window.addEventListener('hashchange', function () { location.reload(); });
}
