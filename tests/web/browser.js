// The browser tests' common ground: the built page served on 127.0.0.1 by
// scripts/serve-web.sh, and Debian's chromium driven through playwright-core. Headful under
// the test's X display, ANGLE draws WebGL 2 through Mesa's llvmpipe, about twice as fast as
// headless SwiftShader.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');

// The page as scripts/serve-web.sh serves it, the one server people use: `root` on a free
// port of 127.0.0.1, or on `port` (a page's origin, and so its service worker, is that
// port's); `extra` maps a URL path to a file elsewhere (a test's own track as
// /Data/Brennwald_Spot.mp3, say), served from a folder of links beside the build's own.
// Resolves to {url, port, requests, close}: requests, each path the server was asked for,
// in order; close stops the server, its connections with it.
async function serve(root, extra = {}, port = 0) {
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'tollenvarine-site-'));
    linkFolder(path.resolve(root), site);
    for (const [name, file] of Object.entries(extra)) {
        const parts = name.split('/').filter((part) => part !== '');
        let folder = site;
        for (const part of parts.slice(0, -1)) {
            folder = path.join(folder, part);
            if (fs.existsSync(folder) && fs.lstatSync(folder).isSymbolicLink()) {
                const linked = fs.realpathSync(folder);
                fs.unlinkSync(folder);
                fs.mkdirSync(folder);
                linkFolder(linked, folder);
            } else if (!fs.existsSync(folder)) {
                fs.mkdirSync(folder);
            }
        }
        const to = path.join(folder, parts[parts.length - 1]);
        fs.rmSync(to, { force: true });
        fs.symlinkSync(path.resolve(file), to);
    }
    const server = spawn(path.join(__dirname, '../../scripts/serve-web.sh'), [site, String(port)],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    const exited = new Promise((done) => server.once('exit', done));
    const requests = [];
    const lines = readline.createInterface({ input: server.stdout });
    const address = await new Promise((resolve, reject) => {
        server.once('exit', (code) => reject(new Error(`serve-web.sh ended (${code}) before it listened`)));
        lines.on('line', (line) => {
            const listening = /^serve-web: (http:\S+)$/.exec(line);
            const request = /^[A-Z]+ (\S+) /.exec(line);
            if (listening) resolve(listening[1]);
            else if (request) requests.push(decodeURIComponent(request[1]));
        });
    });
    return {
        url: address,
        port: Number(new URL(address).port),
        requests,
        close: async () => {
            server.kill();
            await exited;
            fs.rmSync(site, { recursive: true, force: true });
        },
    };
}

// Links each entry of `from` into `to`.
function linkFolder(from, to) {
    for (const name of fs.readdirSync(from)) fs.symlinkSync(path.join(from, name), path.join(to, name));
}

// Chromium as the tests use it: with WebGL 2 on llvmpipe when a display is there, or no
// WebGL at all (webgl: false), sound allowed without a gesture where asked.
async function launch({ webgl = true, sound = false } = {}) {
    const args = ['--no-sandbox', '--disable-gpu-sandbox', '--no-first-run'];
    if (webgl) args.push('--use-angle=gl', '--ignore-gpu-blocklist');
    else args.push('--disable-webgl', '--disable-webgl2', '--disable-3d-apis');
    if (sound) args.push('--autoplay-policy=no-user-gesture-required');
    else args.push('--mute-audio');
    return chromium.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: !process.env.DISPLAY,
        args,
    });
}

// In the page: whether its start screen asks for the click (on a touch screen, the tap)
// that starts the show, which it does once its program has loaded.
const startOffered = () => /^(click|tap) to start$/.test(document.getElementById('start-action').textContent);

// Waits until the page's program has loaded and its start screen asks for the click.
function startScreen(page) {
    return page.waitForFunction(startOffered, null, { timeout: 60000 });
}

// The show time in a tab's title as text, which the browser has collapsed to single spaces.
const showTimeIn = (title) => Number((title.match(/ (\d+) [\d.]+$/) || [0, 0])[1]);

// A page at the size the show draws by default (1024x768 shows the canvas at one CSS pixel a
// pixel), or of the screen given (playwright's viewport and deviceScaleFactor), with the page's uncaught errors gathered in page.tvErrors, and in the page:
//   tvTitleTime(): the show time (ms) in the tab's title, where the program keeps the
//     desktop window's caption (the start screen's heading, the time, the frame rate; the
//     browser collapses the double spaces), or null for another title;
//   tvTitleTimes: every show time the program has put in the title, in order, even those
//     replaced before anyone could read them.
async function openPage(browser, url, screen = { viewport: { width: 1024, height: 768 } }) {
    const page = await browser.newPage(screen);
    page.tvErrors = [];
    page.on('pageerror', (error) => page.tvErrors.push(error.message));
    await page.addInitScript(() => {
        const timeIn = (title) => {
            const caption = document.getElementById('title').textContent.replace(/\s+/g, ' ');
            const match = title.startsWith(caption + ' ') && /^(\d+) \S+$/.exec(title.slice(caption.length + 1));
            return match ? Number(match[1]) : null;
        };
        window.tvTitleTime = () => timeIn(document.title);
        window.tvTitleTimes = [];
        const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
        Object.defineProperty(Document.prototype, 'title', {
            ...title,
            set(text) {
                title.set.call(this, text);
                const time = timeIn(title.get.call(this));
                if (time !== null) window.tvTitleTimes.push(time);
            },
        });
    });
    await page.goto(url);
    return page;
}

function check(condition, what) {
    if (!condition) throw new Error(what);
}

// Waits until `condition(arg)` in the page returns something true; resolves to it. On a
// timeout, says what did not happen.
async function waitFor(page, what, condition, arg, timeout = 60000) {
    try {
        return await (await page.waitForFunction(condition, arg, { timeout, polling: 50 })).jsonValue();
    } catch (error) {
        throw new Error(`${what} (${error.message.split('\n')[0]}; the title: '${await page.title()}')`);
    }
}

// The click on the start screen, once the page offers it.
async function clickStart(page) {
    await waitFor(page, 'the page did not offer to start', startOffered);
    await page.click('#start');
}

const titleTime = (page) => page.evaluate(() => window.tvTitleTime());

// Waits for a title time beyond `ms`; resolves to it.
function timeBeyond(page, ms, timeout = 60000) {
    return waitFor(page, `the show time did not pass ${ms} ms`, (after) => {
        const time = window.tvTitleTime();
        return time !== null && time > after ? time : null;
    }, ms, timeout);
}

// What the program mixes from now on: every sample it hands the page's sound queue
// (Module.tvAudio.write, which page.js holds as `audio`), and what it writes over the last
// of them (audio.replace: a change that belongs in sound already queued), kept until
// takeMixed; a drop of the queue (a pause) drops what the tap holds too.
async function tapMixed(page) {
    await page.evaluate(() => {
        if (typeof audio === 'undefined' || !audio) throw new Error('the page has no sound queue');
        const { write, replace, drop } = audio;
        const tap = { write, replace, drop, pcm: new Int16Array(1 << 20), frames: 0 };
        window.tvMixed = tap;
        audio.write = (samples, count) => {
            while (tap.pcm.length < (tap.frames + count) * 2) {
                const grown = new Int16Array(tap.pcm.length * 2);
                grown.set(tap.pcm);
                tap.pcm = grown;
            }
            tap.pcm.set(samples.subarray(0, count * 2), tap.frames * 2);
            tap.frames += count;
            write(samples, count);
        };
        audio.replace = (samples, count) => {
            const kept = Math.min(count, tap.frames);  // what was sent before the tap is not here
            tap.pcm.set(samples.subarray((count - kept) * 2, count * 2), (tap.frames - kept) * 2);
            replace(samples, count);
        };
        audio.drop = () => {
            tap.frames = 0;
            return drop();
        };
    });
}

// The frames mixed since the tap began; waits for `frames` of them.
const mixedFrames = (page) => page.evaluate(() => window.tvMixed.frames);
const waitMixed = (page, frames) => waitFor(page, `the show did not mix ${frames} frames of sound`,
                                            (least) => window.tvMixed.frames >= least, frames);

// Ends the tap; resolves to what was mixed, 16-bit stereo at 44100 Hz as a Buffer.
async function takeMixed(page) {
    const text = await page.evaluate(() => {
        const tap = window.tvMixed;
        audio.write = tap.write;
        audio.replace = tap.replace;
        audio.drop = tap.drop;
        const bytes = new Uint8Array(tap.pcm.buffer, 0, tap.frames * 4);
        let text = '';
        for (let i = 0; i < bytes.length; i += 8192) {
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        }
        return btoa(text);
    });
    return Buffer.from(text, 'base64');
}

module.exports = {
    serve, launch, startScreen, showTimeIn, openPage, check, waitFor, clickStart, titleTime,
    timeBeyond, tapMixed, mixedFrames, waitMixed, takeMixed,
};
