// The page's timeline in Chromium, with a mouse and on a touch screen: it comes up on a mouse
// move and goes 2 s after the last one (late by no more than the longest the page's main
// thread was held meanwhile); a click at 3/4 of its bar moves the show to 3/4 of its length,
// which the title then shows, and the address's ?from= follows; its pause button pauses with
// the editor, the address following again, and plays on. On a phone-sized touch screen: a
// tap starts, the picture keeps 4:3 in portrait and in landscape, and a tap shows the bar.
//   node timeline.js WEB_BUILD
'use strict';

const {
    serve, launch, openPage, check, waitFor, clickStart, titleTime, timeBeyond,
} = require('./browser.js');

const showLengthMs = 207000;  // show/description.h
const shownMs = 2000;         // how long the bar stays after the last move
const small = 'size=512x384';  // a small drawing buffer keeps the software renderer's frames short

const barShown = (page) => page.evaluate(() => document.getElementById('timeline').classList.contains('shown'));
// The address's ?from=, in ms.
const addressMs = (page) => page.evaluate(() => 1000 * Number(new URL(location.href).searchParams.get('from')));

// In the page: when the mouse last moved, when the bar last went, and the longest the main
// thread was held (the longest gap between ticks of a 20 ms timer), which delays any timer.
function watchBar() {
    const watch = { moved: 0, hidden: 0, longestHold: 0 };
    window.tvBar = watch;
    document.addEventListener('pointermove', (event) => { watch.moved = event.timeStamp; }, true);
    const bar = document.getElementById('timeline');
    let shown = bar.classList.contains('shown');
    new MutationObserver(() => {
        const now = bar.classList.contains('shown');
        if (shown && !now) watch.hidden = performance.now();
        shown = now;
    }).observe(bar, { attributes: true, attributeFilter: ['class'] });
    let tick = performance.now();
    setInterval(() => {
        const now = performance.now();
        watch.longestHold = Math.max(watch.longestHold, now - tick);
        tick = now;
    }, 20);
}

async function withMouse(browser, url) {
    const page = await openPage(browser, `${url}index.html?${small}`);
    await clickStart(page);
    await timeBeyond(page, await timeBeyond(page, 0));
    check(!(await barShown(page)), 'the bar is shown before any move');

    await page.evaluate(watchBar);
    await page.mouse.move(300, 300);
    await page.mouse.move(320, 310);
    await waitFor(page, 'a mouse move did not show the bar',
                  () => document.getElementById('timeline').classList.contains('shown'), null, 5000);
    const bar = await waitFor(page, 'the bar did not go after the last move',
                              () => window.tvBar.hidden > 0 && window.tvBar, null, 10000);
    const after = bar.hidden - bar.moved;
    console.log(`the bar went ${Math.round(after)} ms after the last move ` +
                `(the main thread held for ${Math.round(bar.longestHold)} ms at most)`);
    // The move is taken and the timer runs each as soon as the main thread is free.
    check(after >= shownMs - 20 && after <= shownMs + 2 * bar.longestHold + 50,
          `the bar went ${Math.round(after)} ms after the last move, not ${shownMs} ms`);

    // A click at 3/4 of the bar: the seek puts its moment in the title at once, 3/4 of the
    // show within a pixel's worth.
    await page.mouse.move(320, 320);
    const track = await page.locator('#timeline .track').boundingBox();
    const target = 0.75 * showLengthMs;
    const pixelMs = showLengthMs / track.width;
    const seen = await page.evaluate(() => window.tvTitleTimes.length);
    await page.mouse.click(track.x + 0.75 * track.width, track.y + track.height / 2);
    const landed = await waitFor(page, 'the click on the bar did not move the show', (from) =>
        window.tvTitleTimes.slice(from).find((time) => time > 100000) || null, seen);
    console.log(`a click at 3/4 of the bar: the title went to ${landed} ms (3/4 of the show: ${target} ms)`);
    check(Math.abs(landed - target) <= pixelMs + 100, `the click moved the show to ${landed} ms, not ${target} ms`);
    const shared = await addressMs(page);
    check(Math.abs(shared - landed) <= 100, `the address says ${shared} ms after the seek to ${landed} ms`);

    // Three seconds on, the bar's pause button: the editor comes up, the address says where
    // the show stands, and the button plays on.
    await timeBeyond(page, landed + 3000);
    await page.mouse.move(330, 320);
    await page.click('#timeline .play');
    await waitFor(page, 'the bar\'s pause button did not open the editor',
                  () => !document.getElementById('editor').hidden);
    const paused = await titleTime(page);
    const pausedShared = await addressMs(page);
    // The pause comes within a frame of the last title: the longest step between titles.
    const frameMs = await page.evaluate((from) => {
        const times = window.tvTitleTimes.slice(from);
        return Math.max(...times.slice(1).map((time, i) => time - times[i]));
    }, seen + 1);
    console.log(`paused at ${paused} ms: the address says ${pausedShared} ms (frames up to ${frameMs} ms)`);
    check(pausedShared >= paused - 100 && pausedShared <= paused + frameMs + 100,
          `the address says ${pausedShared} ms with the show paused at ${paused} ms`);
    await page.mouse.move(340, 320);
    await page.click('#timeline .play');
    await waitFor(page, 'the bar\'s play button did not close the editor',
                  () => document.getElementById('editor').hidden);
    await timeBeyond(page, paused);
    check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    await page.close();
}

// The picture's box: 4:3 and as wide or as tall as the screen.
async function pictureFits(page, screen) {
    const box = await page.locator('#canvas').boundingBox();
    console.log(`on a ${screen.width} x ${screen.height} screen the picture is ${box.width} x ${box.height}`);
    check(Math.abs(box.width * 3 - box.height * 4) < 4 &&
          (Math.abs(box.width - screen.width) < 1 || Math.abs(box.height - screen.height) < 1),
          `the picture is ${box.width} x ${box.height} on a ${screen.width} x ${screen.height} screen`);
}

async function withTouch(browser, url) {
    const portrait = { width: 390, height: 844 };
    const page = await openPage(browser, `${url}index.html`,
                                { viewport: portrait, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await waitFor(page, 'the page did not offer a tap to start',
                  () => document.getElementById('start-action').textContent === 'tap to start');
    await page.touchscreen.tap(portrait.width / 2, portrait.height / 2);
    await timeBeyond(page, await timeBeyond(page, 0));
    console.log('a tap started the show');
    await pictureFits(page, portrait);
    check(!(await barShown(page)), 'the bar is shown before a tap on the picture');
    const box = await page.locator('#canvas').boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 3);
    await waitFor(page, 'a tap on the picture did not show the bar',
                  () => document.getElementById('timeline').classList.contains('shown'), null, 5000);
    console.log('a tap on the picture showed the bar');
    const landscape = { width: portrait.height, height: portrait.width };
    await page.setViewportSize(landscape);
    await pictureFits(page, landscape);
    check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    await page.close();
}

async function main() {
    const [build] = process.argv.slice(2);
    const server = await serve(build);
    const browser = await launch();
    try {
        await withMouse(browser, server.url);
        await withTouch(browser, server.url);
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch((error) => {
    console.error(`timeline: ${error.message}`);
    process.exit(1);
});
