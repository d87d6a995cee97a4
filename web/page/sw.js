// The offline worker: this build's files, kept in a cache named for the build, answer the
// page's requests; anything else goes to the network. A new build has a new worker, which
// fills its own cache and removes the old one.
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(VERSION).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== VERSION; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!FILES.includes(name)) return;
  // The page's own files: from the cache, the address's parameters aside.
  event.respondWith(caches.open(VERSION).then(function (cache) {
    return cache.match(name).then(function (hit) { return hit || fetch(event.request); });
  }));
});
