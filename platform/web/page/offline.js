// Keeping the page for play with no network: registers its service worker (worker.js, beside
// the page, its scope the page's folder). When a new release's worker takes over, a page of
// the old release must not load anything more (its program's script and module, its sound's
// worklet, come from one release): it reloads itself at once where nothing is lost, and
// otherwise at its next start.
'use strict';

// `track` is where the show looks for its own track, which the worker keeps too; `idle()`
// says whether a reload now would lose nothing. Returns {stale()}: true once the page's
// release has been replaced.
function keepForOffline(track, idle) {
    // None outside a secure context (https, or http on 127.0.0.1 or localhost).
    if (!('serviceWorker' in navigator)) return { stale: () => false };
    let stale = false;
    // A page that a worker served is taken over by the next release's worker as it arrives;
    // a page the network served (the first visit) is left to the network.
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        stale = true;
        if (idle()) location.reload();
    });
    navigator.serviceWorker.register(`worker.js?track=${encodeURIComponent(track)}`, { scope: './' })
        .catch((error) => console.warn('the page is not kept for offline play:', error.message));
    return { stale: () => stale };
}
