// Runs web/bench.html (bench/story_frames.cpp in the browser) in headless Chromium and prints
// its result line. For scripts/bench.d/95-web.sh; not a test.
//   node tests/web/bench_page.js BUILD_WEB_DIR [SEED]   (NODE_PATH=web/node_modules)
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const build = path.resolve(process.argv[2] || 'build-web');
const seed = process.argv[3] || '7';
const source = path.resolve(__dirname, '..', '..');

async function main() {
  const server = spawn(process.execPath, [path.join(source, 'web', 'serve.js'), build, '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /serving (http:\S+)/.exec(d.toString());
    if (m) resolve(m[1]);
  }));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellicor-bench-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
  const browser = await puppeteer.launch({executablePath: chromium, args, headless: true});
  try {
    const page = await browser.newPage();
    await page.goto(`${url}bench.html?seed=${seed}`);
    await page.waitForFunction(() => document.title.startsWith('densest:'), {timeout: 300000});
    console.log(await page.title());
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}
main().catch((e) => {
  console.error(e);
  process.exit(1);
});
