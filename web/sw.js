// Keeps the page's files, so a visit after the first starts without a
// network. Answers from the cache at once and refreshes the cached copy in
// the background, so a new build shows on the visit after it is published.
const CACHE = 'firstfolk';
const FILES = ['./', 'index.html', 'firstfolk.js', 'firstfolk.wasm', 'firstfolk.data',
               'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, {ignoreSearch: true}).then((cached) => {
      const fresh = fetch(request).then((response) => {
        if (response.ok) cache.put(request, response.clone());
        return response;
      });
      if (cached) {
        fresh.catch(() => {});
        return cached;
      }
      return fresh;
    })));
});
