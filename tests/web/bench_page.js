// Runs web/bench.html (bench/story_frames.cpp in the browser) in headless Chromium and prints
// its result line. For scripts/bench.d/95-web.sh; not a test.
//   node tests/web/bench_page.js BUILD_WEB_DIR [SEED]   (NODE_PATH=web/node_modules)
'use strict';
const path = require('path');
const {open} = require('./browser');

async function main() {
  const {browser, url, close} = await open(path.resolve(process.argv[2] || 'build-web'));
  try {
    const page = await browser.newPage();
    await page.goto(`${url}bench.html?seed=${process.argv[3] || '7'}`);
    await page.waitForFunction(() => document.title.startsWith('densest:'), {timeout: 300000});
    console.log(await page.title());
  } finally {
    await close();
  }
}
main().catch((e) => {
  console.error(e);
  process.exit(1);
});
