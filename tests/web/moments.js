// Draws moments of the show in the browser through the page's picture hook and writes each
// as OUT/frame-T.rgba (RGBA rows, bottom row first, as the program read them back), then
// prints the WebGL renderer the browser drew with.
//   node moments.js WEB_BUILD T1,T2,... OUT
'use strict';

const fs = require('fs');
const path = require('path');
const { serve, launch } = require('./browser.js');

async function main() {
    const [build, times, out] = process.argv.slice(2);
    const server = await serve(build);
    const browser = await launch();
    try {
        const page = await browser.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(`${server.url}index.html?moments=${times}`);
        await page.waitForFunction(() => window.tvPage && window.tvPage.momentsDone !== null,
                                   null, { timeout: 0, polling: 500 });
        const status = await page.evaluate(() => window.tvPage.momentsDone);
        if (status !== 0 || errors.length) {
            const said = await page.evaluate(() => document.getElementById('message').textContent);
            throw new Error(`the picture hook failed (${status}): ${said} ${errors.join('; ')}`);
        }
        fs.mkdirSync(out, { recursive: true });
        for (const t of times.split(',')) {
            // In pieces: one string of a whole picture is more than the protocol likes.
            const parts = [];
            for (let at = 0; ; at += 1 << 20) {
                const part = await page.evaluate(([time, from]) => {
                    const pixels = window.tvPage.moments[time].pixels.subarray(from, from + (1 << 20));
                    let text = '';
                    for (let i = 0; i < pixels.length; i += 8192) {
                        text += String.fromCharCode.apply(null, pixels.subarray(i, i + 8192));
                    }
                    return btoa(text);
                }, [t, at]);
                if (!part) break;
                parts.push(Buffer.from(part, 'base64'));
            }
            const name = `frame-${String(t).padStart(6, '0')}.rgba`;
            fs.writeFileSync(path.join(out, name), Buffer.concat(parts));
        }
        console.log(await page.evaluate(() => {
            const gl = document.createElement('canvas').getContext('webgl2');
            const info = gl.getExtension('WEBGL_debug_renderer_info');
            return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
        }));
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch((error) => {
    console.error(`moments: ${error.message}`);
    process.exit(1);
});
