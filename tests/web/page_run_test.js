// A whole run in the page, as a player who never moves plays it: into a run, then nothing until
// the ship is worn down (about a minute of real time at 60 updates a second). The page then offers
// the run's replay for download; the downloaded file verifies natively (`vellicor --verify`)
// and the page held 60 updates a second over the run.
//   node tests/web/page_run_test.js BUILD_WEB_DIR NATIVE_VELLICOR   (NODE_PATH=web/node_modules)
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {open, sleep, waitPixel, checker} = require('./browser');

const build = path.resolve(process.argv[2] || 'build-web');
const nativeGame = process.argv[3];
const {check, finish} = checker();

async function main() {
  const {browser, url, close} = await open(build);
  try {
    const page = await browser.newPage();
    await page.goto(url, {waitUntil: 'load'});
    // A new browser: the first visit's help page, which any key leaves for the title.
    await waitPixel(page, 100, 400, '14 20 34');
    await page.keyboard.press('KeyH');
    await waitPixel(page, 100, 400, '9 12 23');
    await page.keyboard.press('Enter');
    await waitPixel(page, 560, 285, '58 102 150');
    await page.keyboard.press('Enter');
    const started = Date.now();
    // The newest replay the page offers: {name, bytes (base64)}, or null.
    let offered = null;
    while (!offered && Date.now() - started < 240000) {
      await sleep(500);
      offered = await page.evaluate(async () => {
        const a = document.getElementById('replay');
        if (a.hidden || !a.href) return null;
        const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
        let s = '';
        for (const b of bytes) s += String.fromCharCode(b);
        return {name: a.download, b64: btoa(s)};
      });
    }
    const seconds = (Date.now() - started) / 1000;
    check(offered !== null, `the finished run's replay is offered for download (after ${seconds.toFixed(1)} s)`);
    if (!offered) return;
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vellicor-run-')), offered.name);
    fs.writeFileSync(file, Buffer.from(offered.b64, 'base64'));
    let line = '';
    try {
      line = execFileSync(nativeGame, ['--verify', file]).toString().trim();
    } catch (e) {
      line = `${e.stdout}${e.stderr}`.trim();
    }
    check(/^verified: gameover/.test(line), `the downloaded replay verifies natively: ${line}`);
    const updates = Number((/(\d+) updates/.exec(line) || [])[1] || 0);
    // The replay's updates over the wall time from the run's start to the offer (which comes up
    // to half a second after the end, and the page's storage mirror up to half a second more).
    const rate = updates / seconds;
    check(rate > 50 && rate <= 61, `the page held 60 updates a second (${rate.toFixed(1)})`);
    fs.rmSync(path.dirname(file), {recursive: true, force: true});
  } finally {
    await close();
  }
}

finish(main());
