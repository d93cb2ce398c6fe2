// The canvas's drawing buffer, which the page asks the show for when it starts: its box on
// the page at the screen's own pixels (a device scale of 2 gives twice the box), and what
// ?size= asks for instead. The show then runs at that size.
//   node sizes.js WEB_BUILD
'use strict';

const { serve, launch, openPage, check, clickStart, timeBeyond } = require('./browser.js');

// The drawing buffer and the box of the canvas once the show runs.
async function drawnAt(browser, url, screen) {
    const page = await openPage(browser, url, screen);
    await clickStart(page);
    await timeBeyond(page, 0);
    const sizes = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return { width: canvas.width, height: canvas.height, boxWidth: box.width, boxHeight: box.height };
    });
    check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
    await page.close();
    return sizes;
}

async function main() {
    const [build] = process.argv.slice(2);
    const server = await serve(build);
    const browser = await launch();
    try {
        const scaled = await drawnAt(browser, `${server.url}index.html`,
                                     { viewport: { width: 512, height: 384 }, deviceScaleFactor: 2 });
        console.log(`at a device scale of 2: a ${scaled.boxWidth} x ${scaled.boxHeight} box draws ` +
                    `${scaled.width} x ${scaled.height}`);
        check(scaled.width === 2 * scaled.boxWidth && scaled.height === 2 * scaled.boxHeight,
              'the drawing buffer is not twice the box at a device scale of 2');
        const forced = await drawnAt(browser, `${server.url}index.html?size=640x480`,
                                     { viewport: { width: 1024, height: 768 } });
        console.log(`?size=640x480 in a ${forced.boxWidth} x ${forced.boxHeight} box draws ` +
                    `${forced.width} x ${forced.height}`);
        check(forced.width === 640 && forced.height === 480, '?size= did not set the drawing buffer');
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch((error) => {
    console.error(`sizes: ${error.message}`);
    process.exit(1);
});
