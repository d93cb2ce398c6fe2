// What the page costs: the bytes it fetches before its first frame, as the server sent them
// (compressed) and without the track; the time from the click to the first frame; and the
// frame time at a few moments of the show, each started with ?from= and timed over the
// title's changes (one a frame), measured in the page by the wall clock.
//   node budget.js URL FROM1,FROM2,...
// Prints "fetched BYTES", "first-frame MS" and one "frame FROM MS" line per moment.
'use strict';

const { launch, startScreen } = require('./browser.js');

// In the page: each title set, with the time it was set at.
function logTitles() {
    window.titleLog = [];
    const setter = Object.getOwnPropertyDescriptor(Document.prototype, 'title').set;
    Object.defineProperty(document, 'title', {
        configurable: true,
        get() { return document.querySelector('title').textContent; },
        set(text) {
            window.titleLog.push([performance.now(), text]);
            setter.call(document, text);
        },
    });
}

async function open(browser, url) {
    const page = await browser.newPage();
    await page.addInitScript(logTitles);
    await page.goto(url);
    await startScreen(page);
    return page;
}

async function main() {
    const [url, froms] = process.argv.slice(2);
    const browser = await launch();
    try {
        // The first visit: everything it fetches until its first frame.
        const page = await open(browser, `${url}index.html`);
        const responses = [];
        page.on('requestfinished', (request) => responses.push(request));
        const clicked = await page.evaluate(() => performance.now());
        await page.click('#start');
        await page.waitForFunction(() => window.titleLog.length > 0, null, { timeout: 120000 });
        const first = await page.evaluate(() => window.titleLog[0][0]);
        // Requests finished before the click were part of loading the page; take them too.
        const before = await page.evaluate(() => performance.getEntriesByType('resource')
            .filter((entry) => !entry.name.endsWith('.mp3'))
            .reduce((sum, entry) => sum + entry.encodedBodySize, 0));
        const documentSize = await page.evaluate(
            () => performance.getEntriesByType('navigation')[0].encodedBodySize);
        console.log(`fetched ${before + documentSize}`);
        console.log(`first-frame ${Math.round(first - clicked)}`);
        await page.close();

        for (const from of froms.split(',')) {
            const moment = await open(browser, `${url}index.html?from=${from}`);
            await moment.click('#start');
            await moment.waitForFunction(() => window.titleLog.length >= 14, null,
                                         { timeout: 120000, polling: 200 });
            // The first frames after a seek load and upload; the next ten are the scene's.
            const times = await moment.evaluate(() => window.titleLog.slice(3, 14).map((e) => e[0]));
            const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
            console.log(`frame ${from} ${Math.round(gaps[Math.floor(gaps.length / 2)])}`);
            await moment.close();
        }
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    console.error(`budget: ${error.message}`);
    process.exit(1);
});
