// Plays the page in Chromium, with sound, from the start or from a seek, until the show
// time in the tab's title passes UNTIL-MS (and, when HEARD is given, until that file
// exists: the recording holds what it must), then ends the show with Escape. On stdout, as
// the title changes: "wall-µs show-ms", the wall clock taken in the page as the program sets
// the title, which it does as it reads the show clock. Reading the title over the protocol
// instead would wait for the page's next frame, up to a second here.
//   node sound.js WEB_BUILD TRACK CAPTION FROM-S UNTIL-MS [HEARD]
'use strict';

const fs = require('fs');
const { serve, launch } = require('./browser.js');

// In the page: every title the program sets that reads CAPTION, two spaces and a show time
// is handed to tvTitleTime with the wall clock (µs) at the setting. performance.timeOrigin
// is the wall clock at the page's start, so it and performance.now() give the wall clock to
// the 0.1 ms that Chromium leaves performance.now().
function watchTitles(caption) {
    const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
    const prefix = `${caption}  `;
    Object.defineProperty(Document.prototype, 'title', {
        ...title,
        set(value) {
            const wallUs = Math.round((performance.timeOrigin + performance.now()) * 1000);
            title.set.call(this, value);
            // The value as set: the title as read back has its double spaces collapsed.
            const text = String(value);
            const time = text.startsWith(prefix) && /^\d+/.exec(text.slice(prefix.length));
            if (time) window.tvTitleTime(wallUs, Number(time[0]));
        },
    });
}

async function main() {
    const [build, track, caption, from, until, heard] = process.argv.slice(2);
    const server = await serve(build, { '/Data/Brennwald_Spot.mp3': track });
    const browser = await launch({ sound: true });
    try {
        const page = await browser.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        // The program's stderr: a track it cannot play is said there.
        page.on('console', (message) => {
            const text = message.text();
            if (message.type() === 'warning' && text.includes('cannot play')) errors.push(text);
        });
        let last = null;
        let passed;
        const beyond = new Promise((resolve) => { passed = resolve; });
        await page.exposeFunction('tvTitleTime', (wallUs, time) => {
            if (time === last) return;
            last = time;
            process.stdout.write(`${wallUs} ${time}\n`);
            if (time > Number(until)) passed();
        });
        await page.addInitScript(watchTitles, caption);
        await page.goto(`${server.url}index.html${Number(from) > 0 ? `?from=${from}` : ''}`);
        // The start screen starts the show on a click once the program has loaded.
        await page.waitForFunction(() => {
            document.getElementById('start').click();
            return window.tvPage.running;
        }, null, { timeout: 60000, polling: 500 });
        const late = new Promise((resolve, reject) => setTimeout(() => {
            reject(new Error(`the title did not pass ${until} ms (the last: ${last})`));
        }, 180000));
        await Promise.race([beyond, late]);
        for (let waited = 0; heard && !fs.existsSync(heard); waited += 50) {
            if (waited > 60000) throw new Error(`${heard} did not appear`);
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !window.tvPage.running, null, { timeout: 60000 });
        const ended = await page.evaluate(() => ({
            end: !document.getElementById('end').hidden,
            said: document.getElementById('message').textContent,
        }));
        if (!ended.end || errors.length) {
            throw new Error(`the show did not end well: ${ended.said} ${errors.join('; ')}`);
        }
    } finally {
        await browser.close();
        await server.close();
    }
}

main().then(() => process.exit(0), (error) => {
    console.error(`sound: ${error.message}`);
    process.exit(1);
});
