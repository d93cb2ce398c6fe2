// The page's service worker: once the page has been played it plays again with no network.
// It keeps one release's files (the build writes their names and a hash of their bytes
// below) in a cache named for that release, and serves them from it; the show's own track
// too, when the server has one. A new release's worker fills its own cache, takes over and
// drops the old one. It answers for the page's own folder only, and for nothing there but
// those files: every other request goes to the network untouched.
'use strict';

const release = '@TV_RELEASE@';
const releaseFiles = '@TV_RELEASE_FILES@'.split(' ');
// Where the show looks for its own track, beside the page: the page names it (offline.js).
const ownTrack = new URL(self.location.href).searchParams.get('track');

const folder = new URL('./', self.location.href).href;  // the worker's scope
// The caches of this folder's page; a page in another folder of the same site keeps its own.
const cachePrefix = `tollenvarine ${folder} `;
const cacheName = cachePrefix + release;
const kept = new Set(ownTrack ? [...releaseFiles, ownTrack] : releaseFiles);

// The file a request is for, relative to the folder: the folder itself is its index.html,
// and a query (?from=, ?size=) is the page's to read. Null outside the folder.
function keptName(url) {
    const scope = new URL(folder);
    if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
    const name = url.pathname.slice(scope.pathname.length) || 'index.html';
    return kept.has(name) ? name : null;
}

// Fetched afresh, never from the browser's HTTP cache, which may hold an older release's
// copy under the same name.
const fresh = (name) => fetch(new Request(name, { cache: 'no-cache' }));

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(cacheName);
        await Promise.all(releaseFiles.map(async (name) => {
            const response = await fresh(name);
            if (!response.ok) throw new Error(`${name}: ${response.status}`);
            await cache.put(name, response);
        }));
        // The show's own track is kept when the server has it; without it the stand-in plays.
        const track = ownTrack && await fresh(ownTrack).catch(() => null);
        if (track && track.ok) await cache.put(ownTrack, track);
        // A page of the old release reloads itself when nothing would be lost (page.js).
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        const names = await caches.keys();
        await Promise.all(names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName)
            .map((name) => caches.delete(name)));
    })());
});

async function answer(request, name) {
    const cache = await caches.open(cacheName);
    const cached = await cache.match(name);
    if (cached) {
        // The page asks whether the show's own track is there before it fetches it.
        return request.method === 'HEAD'
            ? new Response(null, { status: cached.status, headers: cached.headers })
            : cached;
    }
    const response = await fetch(request);
    // A track put beside the page after the release was kept is kept from its first play.
    if (name === ownTrack && request.method === 'GET' && response.ok) {
        await cache.put(name, response.clone());
    }
    return response;
}

self.addEventListener('fetch', (event) => {
    const { request } = event;
    if (request.method !== 'GET' && request.method !== 'HEAD') return;
    const name = keptName(new URL(request.url));
    if (name !== null) event.respondWith(answer(request, name));
});
