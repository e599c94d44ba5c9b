// The page's service worker: it keeps the whole package in a cache named after the package's content, so
// the game starts without a network once the page has been opened, and serves the page and the game from
// that one cache, so they always belong to the same build.
//
// An update: the browser fetches this file again on every start (the server says no-cache) and compares it
// byte for byte. A new build has a new VERSION, so the new worker installs, fetches the new package into a
// cache of its own, takes over at once and deletes the old cache. The start that found it still runs the
// old build it had already loaded; the next start runs the new one.
//
// make_worker.py writes the version and the file list in for each build.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "throng-" + VERSION;

self.addEventListener("install", (event) => {
  // Takes over as soon as the package is cached (not awaited: it settles only once this install is over).
  self.skipWaiting();
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Asked of the server: a copy in the browser's HTTP cache goes in only if the server says it is current.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("throng-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // Every page of the game is index.html (its query says how to run); the package's files by name.
  const name = request.mode === "navigate" ? "index.html" : url.pathname.substring(scope.pathname.length);
  if (!FILES.includes(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(request);
  })());
});
