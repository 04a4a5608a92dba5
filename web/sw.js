// The service worker: keeps this build's files so that the game opens and a guest plays without a
// network. Each build has a cache of its own (its version below, written in when the site is put
// together); the page itself is asked of the network first, so a new build is seen at once online.
'use strict';
const CACHE = 'quorvane-@version@';
const FILES = @files@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith('quorvane-') && key !== CACHE)
        .map((key) => caches.delete(key))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.startsWith('/api/')) {
    return; // the game server's answers are never cached
  }
  if (url.pathname === '/' || url.pathname === '/index.html') {
    event.respondWith(fetch(event.request).catch(() => caches.match('./')));
    return;
  }
  event.respondWith(caches.match(event.request).then((hit) => hit || fetch(event.request)));
});
