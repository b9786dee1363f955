// What the page's browser tests share: build-web/ served by web/serve.js on 127.0.0.1, and
// Debian's Chromium started headless through puppeteer-core with the flags this machine needs
// (no background networking, a fresh profile; --no-sandbox only as root, where Chromium will not
// start without it).
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const source = path.resolve(__dirname, '..', '..');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {}
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh --web installs it)');
}

function startServer(build) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(source, 'web', 'serve.js'), build, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.stdout.on('data', (data) => {
      const m = /serving (http:\S+)/.exec(data.toString());
      if (m) resolve({server, url: m[1]});
    });
    server.on('exit', (code) => reject(new Error(`server exited (${code})`)));
  });
}

// {browser, url, close()}: the page's address and a browser to open it in.
async function open(build, viewport = {width: 1280, height: 760}) {
  const {server, url} = await startServer(build);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellicor-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({executablePath: findChromium(), args, headless: true,
                                      defaultViewport: viewport});
  } catch (e) {
    server.kill();
    throw e;
  }
  return {
    browser,
    url,
    async close() {
      await browser.close();
      server.kill();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The canvas's pixel as [r, g, b].
function pixel(page, x, y) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
  }, x, y);
}

async function waitPixel(page, x, y, want, ms = 10000) {
  const until = Date.now() + ms;
  let got;
  while (Date.now() < until) {
    got = await pixel(page, x, y);
    if (got.join(' ') === want) return got;
    await sleep(50);
  }
  return got;
}

// A checker that counts and prints "ok: ..." / "FAILED: ..." lines and the closing tally.
function checker() {
  const tally = {passes: 0, failures: 0};
  const check = (ok, what) => {
    if (ok) tally.passes++;
    else tally.failures++;
    console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  };
  const finish = (promise) => promise.then(() => {
    console.log(`${tally.passes} passed, ${tally.failures} failed`);
    process.exit(tally.failures === 0 ? 0 : 1);
  }, (error) => {
    console.log(`FAILED: ${error.stack || error}`);
    process.exit(1);
  });
  return {check, finish};
}

module.exports = {source, open, sleep, pixel, waitPixel, checker};
