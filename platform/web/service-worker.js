// The page's service worker: after one visit the page opens offline. The
// build puts in the cache's name (made from the files' contents) and each
// file with the SHA-256 of its contents. A new build has a new cache name, so
// its worker fetches the new files and drops the old cache.
'use strict';
const CACHE = '@CACHE_NAME@';
const FILES = {'@FILES@': ''};
// Addresses that are the same file as another: the folder's root and
// index.html are intro.html.
const SAME_AS = {'./': 'intro.html', 'index.html': 'intro.html'};
const MAKER = /\/make[._-][^/]*$/;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The response's body, if it is this build's file `name`.
async function thisBuilds(name, response) {
  if (!response.ok) return null;
  const body = await response.arrayBuffer();
  return hex(await crypto.subtle.digest('SHA-256', body)) === FILES[name] ? {body, headers: response.headers} : null;
}

// The file as the page loaded it (the browser's HTTP cache: no request), if
// it is this build's, under any of its addresses; else from the HTTP cache
// or the server; and if that is another build's, straight from the server
// (cache: 'reload').
async function fetchFile(name, addresses) {
  for (const address of addresses) {
    try {
      const found = await thisBuilds(name, await fetch(address, {cache: 'only-if-cached', mode: 'same-origin'}));
      if (found) return found;
    } catch {
      // not in the HTTP cache (or no such cache mode here)
    }
  }
  const found = await thisBuilds(name, await fetch(name, {cache: 'force-cache'})) ||
    await thisBuilds(name, await fetch(name, {cache: 'reload'}));
  if (!found) throw new Error(`${name} on the server is not this build's`);
  return found;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map(async (name) => {
      const aliases = Object.keys(SAME_AS).filter((alias) => SAME_AS[alias] === name);
      const {body, headers} = await fetchFile(name, [name, ...aliases]);
      for (const address of [name, ...aliases]) {
        await cache.put(address, new Response(body, {headers}));
      }
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('qex-intro-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The address's parameters (fbclid, keys=, ...) do not change the file.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((cached) => cached || fetch(event.request).then((response) => {
      // The maker (make.html) and the players it puts an intro into are kept
      // once fetched, so the maker works offline after one use.
      if (response.ok && MAKER.test(new URL(event.request.url).pathname)) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(event.request.url.split(/[?#]/)[0], copy));
      }
      return response;
    })));
});
