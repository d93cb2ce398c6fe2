// Takes the README's pictures of the page in a 1024 x 768 window: the start screen, one
// moment of each scene (started with ?from= and shot once the show has played a second
// past it), the variable editor and the end screen; the timeline over the galaxy, shown by a
// mouse move, and the page on a phone-sized touch screen (390 x 844, held upright), its
// timeline shown by a tap. Not a test: run it by hand when the
// page changes, under a display.
//   node screenshots.js URL OUT_DIR
'use strict';

const path = require('path');
const { launch, startScreen, showTimeIn } = require('./browser.js');

const scenes = [['opening', 20], ['tunnel', 79], ['gem', 115], ['white', 135],
                ['galaxy', 173], ['outro', 192]];

async function started(browser, url, screen = { viewport: { width: 1024, height: 768 } }) {
    const page = await browser.newPage(screen);
    await page.goto(url);
    await startScreen(page);
    return page;
}

// Waits until the show has played to `seconds`.
function played(page, seconds) {
    return page.waitForFunction(`(${showTimeIn})(document.title) > ${seconds * 1000}`,
                                null, { timeout: 120000, polling: 100 });
}

async function main() {
    const [url, out] = process.argv.slice(2);
    const browser = await launch();
    try {
        const page = await started(browser, `${url}index.html`);
        await page.screenshot({ path: path.join(out, 'web-start.png') });
        for (const [name, from] of scenes) {
            const moment = await started(browser, `${url}index.html?from=${from}`);
            await moment.click('#start');
            await moment.waitForFunction(`(${showTimeIn})(document.title) > ${from * 1000 + 1000}`,
                                         null, { timeout: 120000, polling: 100 });
            await moment.screenshot({ path: path.join(out, `web-${name}.png`) });
            if (name === 'opening') {
                await moment.keyboard.press('Space');
                await moment.waitForSelector('#editor:not([hidden])');
                await moment.screenshot({ path: path.join(out, 'web-editor.png') });
                await moment.keyboard.press('Escape');
                await moment.waitForSelector('#editor', { state: 'hidden' });
                await moment.keyboard.press('Escape');
                await moment.waitForSelector('#end:not([hidden])');
                await moment.screenshot({ path: path.join(out, 'web-end.png') });
            }
            await moment.close();
        }
        const moved = await started(browser, `${url}index.html?from=165`);
        await moved.click('#start');
        await played(moved, 166);
        await moved.mouse.move(500, 400);
        await moved.mouse.move(520, 420);
        await moved.waitForSelector('#timeline.shown');
        await moved.waitForTimeout(400);  // the bar's fade in
        await moved.screenshot({ path: path.join(out, 'web-timeline.png') });
        await moved.close();
        const phone = await started(browser, `${url}index.html?from=79`, {
            viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2,
        });
        await phone.touchscreen.tap(195, 422);
        await played(phone, 80);
        const box = await phone.locator('#canvas').boundingBox();
        await phone.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 3);
        await phone.waitForSelector('#timeline.shown');
        await phone.waitForTimeout(400);
        await phone.screenshot({ path: path.join(out, 'web-phone.png') });
        await phone.close();
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    console.error(`screenshots: ${error.message}`);
    process.exit(1);
});
