// Opens a served page at ?from=206, clicks its start screen and waits for the end screen:
// the page loads its program and track and plays to the end by itself. Prints the page's
// lines, if any (a track it cannot play says so there).
//   node plays.js URL
'use strict';

const { launch, startScreen } = require('./browser.js');

async function main() {
    const browser = await launch();
    try {
        const page = await browser.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        const requests = [];
        page.on('request', (request) => requests.push(new URL(request.url()).pathname));
        await page.goto(`${process.argv[2]}index.html?from=206`);
        await startScreen(page);
        await page.click('#start');
        await page.waitForSelector('#end:not([hidden])', { timeout: 120000 });
        const said = await page.evaluate(() => document.getElementById('message').textContent);
        if (errors.length) throw new Error(errors.join('; '));
        console.log(`ended by itself; fetched ${requests.filter((r) => r.endsWith('.mp3')).join(', ')}` +
                    (said ? `; the page says: ${said}` : ''));
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    console.error(`plays: ${error.message}`);
    process.exit(1);
});
