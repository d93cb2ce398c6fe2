// The page with no network, in Chromium: played once from a server that has the show's own
// track beside it, then reloaded with the server gone, it plays again (the title's time
// runs on) with its sound's worklet and the show's own track from its service worker's
// cache, which holds every file the build names for the release. Then a server with a new
// release (its worker's release changed) on the same address: the next visit fills the new
// release's cache, drops the old one and the page reloads itself to the new release.
//   node offline.js WEB_BUILD SCRATCH
'use strict';

const fs = require('fs');
const path = require('path');
const { serve, launch, openPage, check, waitFor, clickStart, timeBeyond } = require('./browser.js');

const ownTrack = 'Data/Brennwald_Spot.mp3';

// In the page: the page's caches, each with the files it holds.
const cachedFiles = () => caches.keys().then((names) => Promise.all(names.map(async (name) => ({
    name, files: (await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname.slice(1)),
}))));

// Plays from the start screen until the title's time has moved on twice; resolves to the
// last of those times.
async function plays(page) {
    await clickStart(page);
    return timeBeyond(page, await timeBeyond(page, 0));
}

async function main() {
    const [build, scratch] = process.argv.slice(2);
    const releaseFiles = fs.readFileSync(path.join(build, 'release-files.txt'), 'utf8').split('\n').filter(Boolean);
    // Any MP3 stands for the show's own track here.
    const served = { [`/${ownTrack}`]: path.join(build, 'stand-in.mp3') };
    let server = await serve(build, served);
    const browser = await launch();
    try {
        const page = await openPage(browser, `${server.url}index.html?size=512x384`);
        await plays(page);
        // Once played, the worker is in charge and holds the release and the track.
        await waitFor(page, 'no service worker took charge of the page',
                      () => navigator.serviceWorker.ready.then((registration) => registration.active.state === 'activated'));
        const [kept] = await page.evaluate(cachedFiles);
        console.log(`after one play the worker holds ${kept.files.length} files in '${kept.name}'`);
        const missing = [...releaseFiles, ownTrack].filter((file) => !kept.files.includes(file));
        check(missing.length === 0, `the worker's cache lacks ${missing.join(', ')}`);

        // No server: the reload comes from the cache and plays, with sound and the own track.
        const { port } = server;
        await server.close();
        await page.reload();
        const time = await plays(page);
        const sound = await page.evaluate(() => audio !== null);
        const track = await page.textContent('#track-name');
        console.log(`with no server the page played to ${time} ms, sound ${sound ? 'on' : 'off'}, playing ${track}`);
        check(sound, 'the page had no sound with no server: its worklet did not come from the cache');
        check(track === ownTrack, `with no server the page plays ${track}, not the show's own track`);
        check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);

        // A new release at the same address: its worker differs, as the build's does whenever a
        // file changes.
        const worker = fs.readFileSync(path.join(build, 'worker.js'), 'utf8');
        const release = /const release = '([0-9a-f]+)';/.exec(worker)[1];
        const nextWorker = path.join(scratch, 'worker.js');
        fs.writeFileSync(nextWorker, worker.replace(`'${release}'`, `'${release}next'`));
        server = await serve(build, { ...served, '/worker.js': nextWorker }, port);
        // The visit's own load, then the one the page makes itself once the new worker is in.
        const reloaded = page.waitForEvent('load').then(() => page.waitForEvent('load', { timeout: 60000 }));
        await page.reload();
        await reloaded;
        // The old cache goes as the new worker comes in, just after it takes the page.
        const names = await waitFor(page, 'the new release did not replace the old one\'s cache', async (next) => {
            const names = await caches.keys();
            return names.length === 1 && names[0].endsWith(` ${next}`) && names;
        }, `${release}next`, 20000);
        console.log(`the next visit to a new release: the page reloaded itself; its cache is '${names[0]}'`);
        await plays(page);
        check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch((error) => {
    console.error(`offline: ${error.message}`);
    process.exit(1);
});
