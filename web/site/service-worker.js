// Keeps the whole site, so that the page opens and computes without the network once it
// has been visited. Each build is a version of its own (site-files.js, made when the site is
// built): a new one is fetched on a visit, waits, and takes over at the next reload, so
// that a page never mixes the files of two builds.
importScripts("site-files.js");

const CACHE_PREFIX = "quavelin-";
const CACHE = CACHE_PREFIX + self.SITE_VERSION;
const PAGE = "index.html";

self.addEventListener("install", (event) => {
    // Every file from the server, none from the browser's HTTP cache, which may hold an
    // older build's.
    event.waitUntil(caches.open(CACHE).then((cache) =>
        cache.addAll(self.SITE_FILES.map((file) => new Request(file, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
        }
    })());
});

self.addEventListener("message", (event) => {
    if (event.data === "takeOver") self.skipWaiting();
});

// A reload with a new version waiting, in the only window of the site: the new version
// takes over and the window loads again, from it. With other windows open the old version
// serves them all until they close.
async function takeOverAtReload() {
    const waiting = self.registration.waiting;
    if (!waiting) return null;
    const windows = await self.clients.matchAll({ type: "window" });
    if (windows.length > 1) return null;
    waiting.postMessage("takeOver");
    return new Response('<!DOCTYPE html><meta http-equiv="refresh" content="0">',
                        { headers: { "Content-Type": "text/html; charset=utf-8" } });
}

async function answer(request) {
    if (request.mode === "navigate") {
        const reload = await takeOverAtReload();
        if (reload) return reload;
    }
    const cache = await caches.open(CACHE);
    const kept = request.mode === "navigate"
        ? await cache.match(PAGE)
        : await cache.match(request, { ignoreSearch: true });
    return kept ?? fetch(request);
}

self.addEventListener("fetch", (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
    event.respondWith(answer(event.request));
});
