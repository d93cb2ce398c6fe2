// The browser tests' common ground: the built page served on 127.0.0.1 as a static server
// would (with compression measured, not applied), and Debian's chromium driven through
// playwright-core. Headful under the test's X display, ANGLE draws WebGL 2 through Mesa's
// llvmpipe, about twice as fast as headless SwiftShader.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.mp3': 'audio/mpeg', '.png': 'image/png',
};

// Serves `root` on a free port of 127.0.0.1; `extra` maps a URL path to a file elsewhere
// (a test's own track as Data/Brennwald_Spot.mp3, say). Resolves to {url, requests, close}.
function serve(root, extra = {}) {
    const requests = [];
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        requests.push(name);
        const file = extra[name] || path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
        fs.readFile(file.endsWith('/') ? file + 'index.html' : file, (error, data) => {
            if (error) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
            response.end(data);
        });
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            url: `http://127.0.0.1:${server.address().port}/`,
            requests,
            close: () => new Promise((done) => server.close(done)),
        }));
    });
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

// Waits until the page's program has loaded and its start screen asks for the click.
function startScreen(page) {
    return page.waitForFunction(
        () => document.getElementById('start-action').textContent === 'click to start',
        null, { timeout: 60000 });
}

// The show time in a tab's title, which the browser has collapsed to single spaces.
const titleTime = (title) => Number((title.match(/ (\d+) [\d.]+$/) || [0, 0])[1]);

module.exports = { serve, launch, startScreen, titleTime };
