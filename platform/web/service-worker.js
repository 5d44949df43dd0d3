// The page's service worker: after one visit the page opens offline. The
// build puts in the cache's name (made from the files' contents) and the
// files. The page's files come from the cache; a new build has a new cache
// name, so its worker fetches the new files and drops the old cache.
'use strict';
const CACHE = '@CACHE_NAME@';
const FILES = ['@FILES@'];

// The files straight from the server (cache: 'reload'), never from the HTTP
// cache, which could mix an older intro.js with a newer intro.wasm.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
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
    .then((cached) => cached || fetch(event.request)));
});
