// The page's gentler glow: the start screen's box, ticked by ?gentle in the address or by a
// click (which does not start the show), hands the program --gentle, and the show plays with
// it; unticked, the program is started as ever.
//   node gentle.js WEB_BUILD
'use strict';

const { serve, launch, startScreen, openPage, check, waitFor, timeBeyond } = require('./browser.js');

// The arguments the page starts the program with on the click; `run` false keeps the show
// itself from starting.
async function argumentsOnStart(page, run) {
    await startScreen(page);
    await page.evaluate((run) => program.then((module) => {
        const callMain = module.callMain;
        module.callMain = (args) => {
            window.tvArguments = args;
            return run ? callMain.call(module, args) : 0;
        };
    }), run);
    await page.click('#start');
    return waitFor(page, 'the click did not start the program', () => window.tvArguments);
}

async function main() {
    const [build] = process.argv.slice(2);
    const server = await serve(build);
    const browser = await launch();
    try {
        let page = await openPage(browser, `${server.url}index.html`);
        let args = await argumentsOnStart(page, false);
        console.log(`index.html: ${args.join(' ')}`);
        check(!args.includes('--gentle'), 'the program was given --gentle unasked');
        await page.close();

        page = await openPage(browser, `${server.url}index.html`);
        await startScreen(page);
        await page.check('#gentle');
        check(await page.isVisible('#start'), 'ticking the box started the show');
        args = await argumentsOnStart(page, false);
        console.log(`the box ticked: ${args.join(' ')}`);
        check(args.includes('--gentle'), 'the ticked box did not give the program --gentle');
        await page.close();

        page = await openPage(browser, `${server.url}index.html?gentle`);
        await startScreen(page);
        check(await page.isChecked('#gentle'), '?gentle did not tick the box');
        args = await argumentsOnStart(page, true);
        const time = await timeBeyond(page, 1000);
        const said = await page.textContent('#message');
        console.log(`?gentle: ${args.join(' ')}; the show at ${time} ms, the page saying '${said}'`);
        check(args.includes('--gentle'), '?gentle did not give the program --gentle');
        check(said === '', `the program did not take --gentle: '${said}'`);
        check(page.tvErrors.length === 0, `the page threw: ${page.tvErrors.join('; ')}`);
        await page.close();
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch((error) => {
    console.error(`gentle: ${error.message}`);
    process.exit(1);
});
