// The page's keys as a viewer uses them, in one browser: Space pauses and opens the variable
// editor; a value typed into a box and left with Tab commits (the cells as the desktop
// editor formats them, a beep in what the program mixes, the value in the next frame);
// Escape plays on, committing the box being edited; in full screen a viewer's Escape only
// leaves full screen; Escape ends the show; "play again" starts afresh; a run from 200 s
// ends by itself. Needs an X display (headful Chromium, xdotool). What it measures goes to
// OUT for the caller to judge:
//   beep.raw     what was mixed from the pause on, with what the commit wrote over it
//                (16-bit stereo, 44100 Hz)
//   paused       "T1 T2": the show times of the pauses before the commit and after it
//   live-T.png   the canvas paused at T, without the editor over it
//   node keys.js WEB_BUILD OUT
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const {
    serve, launch, openPage, check, waitFor, clickStart, titleTime, timeBeyond, tapMixed,
    mixedFrames, waitMixed, takeMixed,
} = require('./browser.js');

const fromSeconds = 38;  // the opening's mirrored mesh, which RotX, RotY and RotZ turn, is in view
const showLengthMs = 207000;  // show/description.h

// The editor's rows as the page shows them: the six cells, the box's text and whether it
// takes input.
const editorRows = (page) => page.$$eval('#editor-rows tr', (rows) => rows.map((tr) => ({
    cells: [...tr.children].slice(0, 6).map((td) => td.textContent),
    value: tr.querySelector('input').value,
    enabled: !tr.querySelector('input').disabled,
})));

// Space pauses: the editor comes up; resolves to the title's time, which then stands still.
async function pause(page) {
    await page.keyboard.press('Space');
    await waitFor(page, 'Space did not open the editor', () => !document.getElementById('editor').hidden);
    return titleTime(page);
}

// Escape in the editor plays on: the editor goes and the title's time passes `paused`.
async function playOn(page, paused) {
    await page.keyboard.press('Escape');
    await waitFor(page, 'Escape did not close the editor', () => document.getElementById('editor').hidden);
    return timeBeyond(page, paused);
}

// The canvas as shown, without the editor over it.
function shootCanvas(page, file) {
    return page.locator('#canvas').screenshot({ path: file, style: '#editor { visibility: hidden; }' });
}

// The editor's rows for the opening, RotY's value typed and left with Tab: the cells as the
// desktop editor formats them, and the beep mixed. Stays paused; resolves to the paused
// show time and when the editor came up.
async function editRotY(page, out) {
    // From the pause on: the beep is written over what is queued, which the pause dropped
    // and filled again with silence.
    await tapMixed(page);
    const before = await pause(page);
    const pausedAt = Date.now();
    const rows = await editorRows(page);
    const names = rows.filter((row) => row.enabled).map((row) => row.cells[0]).join(' ');
    check(names === 'RotX RotY RotZ dvf1', `the editor's rows for the opening: '${names}'`);
    check(rows[1].cells.join(' ') === 'RotY float 0.000000 360.000000 45.000000 45.000000' &&
          rows[1].value === '45.000000', `RotY's row: ${JSON.stringify(rows[1])}`);
    check(rows.slice(4).every((row) => !row.enabled && row.cells.join('') === ''),
          'rows beyond the opening\'s four are not empty and disabled');
    await shootCanvas(page, path.join(out, `live-${before}.png`));

    // The first box has the keyboard: Tab to RotY's (its text selected), 90, Tab to leave it.
    await page.keyboard.press('Tab');
    await page.keyboard.type('90');
    await page.keyboard.press('Tab');
    await waitFor(page, 'RotY\'s row did not show 90 committed over 45', () => {
        const tr = document.getElementById('editor-rows').children[1];
        return tr.children[5].textContent === '45.000000' && tr.querySelector('input').value === '90.000000';
    }, null, 10000);
    // The beep is in what was mixed by the commit; a quarter second more after it.
    await waitMixed(page, await mixedFrames(page) + 0.3 * 44100);
    fs.writeFileSync(path.join(out, 'beep.raw'), await takeMixed(page));
    // Paused for 4 s at least: longer than a slow frame, so that a clock that ran on, or that
    // counts the pause when it plays on, shows it.
    await page.waitForTimeout(Math.max(0, pausedAt + 4000 - Date.now()));
    const stillAt = await titleTime(page);
    check(stillAt === before, `the show time ran on while paused: ${before}, then ${stillAt}`);
    return { before, pausedAt };
}

// In full screen Chromium keeps Escape for itself: it leaves full screen, the page hears no
// key and the show plays on. A key from the X server, as a viewer's: keys sent through the
// DevTools protocol pass the browser's own handling by and reach the page.
async function escapeInFullScreen(page) {
    await page.keyboard.press('f');
    await waitFor(page, 'F did not take the page to full screen', () => document.fullscreenElement !== null);
    try {
        execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'chromium', 'windowactivate', '--sync'],
                     { stdio: 'ignore' });
    } catch (error) {
        // A window manager without _NET_ACTIVE_WINDOW refuses; whether the key arrives tells.
    }
    execFileSync('xdotool', ['key', 'Escape']);
    await waitFor(page, 'Escape did not leave full screen', () => document.fullscreenElement === null);
    // Two frames on: time enough for an Escape that reached the show to have ended it.
    await timeBeyond(page, await timeBeyond(page, await titleTime(page)));
    check(await page.isHidden('#end'), 'Escape in full screen ended the show');
}

// Escape ends the show: the end screen, whose "play again" starts a fresh run with the
// show's own values.
async function endAndPlayAgain(page) {
    await page.keyboard.press('Escape');
    await waitFor(page, 'Escape did not end the show', () => !document.getElementById('end').hidden);
    const ended = await titleTime(page);
    check((await page.textContent('#again')) === 'play again', 'the end screen offers no "play again"');

    // The fresh run's first title: the start again, not where the last run ended.
    const seen = await page.evaluate(() => window.tvTitleTimes.length);
    await page.click('#again');
    await waitFor(page, '"play again" left the end screen', () => document.getElementById('end').hidden);
    const fresh = (await waitFor(page, '"play again" put no show time in the title', (from) =>
        window.tvTitleTimes.length > from && { time: window.tvTitleTimes[from] }, seen)).time;
    console.log(`ended at ${ended} ms; play again started at ${fresh} ms`);
    check(fresh < ended && fresh < fromSeconds * 1000 + 1000,
          `play again started at ${fresh} ms after the end at ${ended} ms`);
    await pause(page);
    const rotY = (await editorRows(page))[1];
    check(rotY.value === '45.000000' && rotY.cells[5] === '45.000000',
          `play again kept the edit: ${JSON.stringify(rotY)}`);
}

// The show's keys in one run; resolves to the show times of the pauses before the commit
// and after it.
async function playWithKeys(browser, url, out) {
    const page = await openPage(browser, `${url}index.html?from=${fromSeconds}`);
    await clickStart(page);
    const started = await timeBeyond(page, fromSeconds * 1000);
    await timeBeyond(page, started);
    console.log(`the show runs from ${started} ms`);

    const { before, pausedAt } = await editRotY(page, out);
    const pausedFor = Date.now() - pausedAt;
    const resumed = await playOn(page, before);
    console.log(`paused at ${before} ms for ${pausedFor} ms, played on at ${resumed} ms`);
    // On from where it stopped, a frame later: a clock that had counted the pause would be
    // on by more than the pause.
    check(resumed - before < pausedFor, `the show time jumped by the pause: ${before}, then ${resumed}`);

    // Paused again after a frame drawn with RotY at 90: the canvas shows that frame.
    const after = await pause(page);
    const rotY = (await editorRows(page))[1];
    check(rotY.value === '90.000000' && rotY.cells[5] === '45.000000',
          `RotY's row when the editor opened again: ${JSON.stringify(rotY)}`);
    await shootCanvas(page, path.join(out, `live-${after}.png`));
    // RotZ's box left by Escape itself: the page commits it before the editor closes.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('37');
    await playOn(page, after);

    await escapeInFullScreen(page);
    const last = await pause(page);
    const rotZ = (await editorRows(page))[2];
    check(rotZ.cells[0] === 'RotZ' && rotZ.value === '37.000000' && rotZ.cells[5] === '0.000000',
          `RotZ's row after 37 and Escape: ${JSON.stringify(rotZ)}`);
    await playOn(page, last);
    await endAndPlayAgain(page);
    check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    await page.close();
    return [before, after];
}

// From 200 s without a key: the show ends after its last moment and the end screen comes up.
async function endByItself(browser, url) {
    const page = await openPage(browser, `${url}index.html?from=200`);
    await clickStart(page);
    await timeBeyond(page, 200 * 1000);
    await waitFor(page, 'the show did not end by itself', () => !document.getElementById('end').hidden);
    const last = await titleTime(page);
    console.log(`from 200 s: the end screen came after ${last} ms`);
    check(last > showLengthMs, `the show ended by itself at ${last} ms, before its end`);
    check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    await page.close();
}

async function main() {
    const [build, out] = process.argv.slice(2);
    fs.mkdirSync(out, { recursive: true });
    const server = await serve(build);
    const browser = await launch();
    try {
        const paused = await playWithKeys(browser, server.url, out);
        fs.writeFileSync(path.join(out, 'paused'), `${paused.join(' ')}\n`);
        await endByItself(browser, server.url);
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch((error) => {
    console.error(`keys: ${error.message}`);
    process.exit(1);
});
