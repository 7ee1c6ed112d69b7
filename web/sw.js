// Offline play: every file of this build is cached under the build's own
// version when the worker installs, and served from there. The server marks
// every file no-cache, so the install's fetches are checks against what the
// page has just downloaded, not second downloads. A new build is a
// new worker with a new cache; it takes over at once, so the next start runs
// the new version, and older caches are dropped.
'use strict';
const VERSION = '@SLUICE_VERSION@';
const CACHE = 'sluice-' + VERSION;
const FILES = @SLUICE_FILES@;
// Fetched by the game later (the CJK font when needed, the tunes after the
// first frame, a level picture when the map first shows it, a hint table
// when its puzzle opens), then kept for offline play; an entry ending in /
// stands for the files under that folder.
const LATER = @SLUICE_LATER@;
const SCOPE = new URL(self.registration.scope).pathname;
// A later folder holds files named by a puzzle, as the game asks for them
// (apps/web/LazyFiles): one plain name each, no deeper folder, and once
// decoded no separator, NUL, "." or "..".
const isPlainFileName = (encoded) => {
  let name;
  try {
    name = decodeURIComponent(encoded);
  } catch {
    return false;
  }
  return name !== '' && name !== '.' && name !== '..' && !/[/\\\0]/.test(name);
};
const isLater = (url) => {
  const path = new URL(url, self.registration.scope).pathname;
  if (!path.startsWith(SCOPE)) return false;
  const file = path.slice(SCOPE.length);
  return LATER.some((f) => (f.endsWith('/') ? file.startsWith(f) && isPlainFileName(file.slice(f.length)) : file === f));
};

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('sluice-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// A later file the page fetched before this worker controlled it (a first
// visit): kept now, from the browser's fresh copy. Only those files.
self.addEventListener('message', (event) => {
  const file = event.data && event.data.keep;
  if (typeof file !== 'string' || !isLater(file)) return;
  event.waitUntil(caches.open(CACHE)
    .then(async (cache) => { if (!(await cache.match(file))) await cache.add(file); })
    .catch((e) => console.warn('Not kept for offline play:', file, e)));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // "?level=NAME" opens the same page.
    const hit = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && isLater(request.url)) await cache.put(request, response.clone());
    return response;
  })());
});
