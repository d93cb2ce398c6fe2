// What the page says when the show cannot be had as it should, always on the page and never
// a blank: a track that is not an MP3 (one line, and the show runs on in silence); an
// address whose ?from= is not a show time (the program's refusal line, and no show); a
// browser without WebGL 2 (the page's own message, and nothing to start).
//   node messages.js WEB_BUILD SCRATCH
'use strict';

const fs = require('fs');
const path = require('path');
const {
    serve, launch, openPage, check, waitFor, clickStart, timeBeyond, tapMixed, waitMixed, takeMixed,
} = require('./browser.js');

// The page's message line, when it is shown.
const shownMessage = async (page) => ((await page.isVisible('#message')) ? page.textContent('#message') : '');

async function brokenTrack(browser, url) {
    const page = await openPage(browser, `${url}index.html`);
    await clickStart(page);
    const first = await timeBeyond(page, 0);
    await tapMixed(page);
    // A second of what the show mixes, and the show's time on by a second.
    await waitMixed(page, 44100);
    const later = await timeBeyond(page, first + 1000);
    const said = await shownMessage(page);
    console.log(`a broken track: the show runs (${first} ms, then ${later} ms) under '${said}'`);
    check(/^tollenvarine: cannot play Data\/Brennwald_Spot\.mp3: .*; the show runs silent$/.test(said),
          `the page did not say in one line that the track cannot be played: '${said}'`);
    const mixed = new Int16Array(new Uint8Array(await takeMixed(page)).buffer);
    check(mixed.every((sample) => sample === 0), 'the show is not silent without its track');
    check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    await page.close();
}

async function refusedFrom(browser, url) {
    const page = await openPage(browser, `${url}index.html?from=junk`);
    await clickStart(page);
    await waitFor(page, 'the page said nothing after ?from=junk',
                  () => document.getElementById('message').textContent !== '');
    const said = await shownMessage(page);
    console.log(`?from=junk: '${said}'`);
    check(/^tollenvarine: --from junk: [^\n]*$/.test(said), `the page did not show the refusal: '${said}'`);
    check((await page.evaluate(() => window.tvTitleTimes.length)) === 0, 'the show ran after refusing');
    check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    await page.close();
}

async function noWebGl2(url, server) {
    const browser = await launch({ webgl: false });
    try {
        const page = await openPage(browser, `${url}index.html`);
        await waitFor(page, 'the page said nothing without WebGL 2',
                      () => document.getElementById('message').textContent !== '');
        const said = await shownMessage(page);
        console.log(`without WebGL 2: '${said}'`);
        check(/no WebGL 2/.test(said), `the page did not say that WebGL 2 is missing: '${said}'`);
        check((await page.textContent('#start-action')) === '', 'the page offers to start without WebGL 2');
        await page.click('#start');
        await page.waitForTimeout(1000);
        check(await page.isVisible('#start'), 'a click left the start screen without WebGL 2');
        check(!server.requests.some((name) => name.startsWith('/tollenvarine.')),
              `the page loaded the program without WebGL 2: ${server.requests.join(' ')}`);
        check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    } finally {
        await browser.close();
    }
}

async function main() {
    const [build, scratch] = process.argv.slice(2);
    const junk = path.join(scratch, 'junk.mp3');
    // Text: no byte of it can start an MP3 frame, so no decoder finds one by chance.
    fs.writeFileSync(junk, 'not an MP3\n'.repeat(6000));
    const server = await serve(build, { '/Data/Brennwald_Spot.mp3': junk });
    try {
        const browser = await launch();
        try {
            await brokenTrack(browser, server.url);
            await refusedFrom(browser, server.url);
        } finally {
            await browser.close();
        }
        server.requests.length = 0;
        await noWebGl2(server.url, server);
    } finally {
        await server.close();
    }
}

main().catch((error) => {
    console.error(`messages: ${error.message}`);
    process.exit(1);
});
