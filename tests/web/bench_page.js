// Runs web/bench.html (bench/story_frames.cpp in the browser) in headless Chromium and prints
// its result line. For scripts/bench.d/95-web.sh; not a test.
//   node tests/web/bench_page.js BUILD_WEB_DIR [SEED]   (NODE_PATH=web/node_modules)
//
// The program starts only once the browser has finished starting: Chromium spends about a
// second of CPU in its processes after launch (the browser, the GPU and network services, two
// renderers), and bench-all pins all of them to the one core the story runs on, so a story
// started at once shared that core with them and its densest frames took several times their
// time. A player's browser is long up when the page opens. Nothing of the game runs before the
// story: the page is loaded, the browser's processes are watched until they are quiet, and
// then the button fetches, compiles and runs the program (its compiling and optimising, which
// V8 does while the story runs, stay in the figures).
// The page must be cross-origin isolated (web/serve.js sends the headers), or its clock would
// round every frame time to 0.1 ms.
'use strict';
const fs = require('fs');
const path = require('path');
const {open, sleep} = require('./browser');

// The CPU time (clock ticks) used so far by the process `root` and all its descendants.
function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch (e) {
      continue;  // gone meanwhile
    }
    // After the command's closing parenthesis: state, ppid, ... utime, stime, cutime, cstime.
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(entry);
    ticks.set(pid, Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14]));
    if (!children.has(Number(f[1]))) children.set(Number(f[1]), []);
    children.get(Number(f[1])).push(pid);
  }
  let sum = 0;
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    sum += ticks.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return sum;
}

// Waits until the browser's processes used at most one clock tick (10 ms) in half a second, or
// 20 s at most. The time waited, in ms, or -1 when they never went quiet.
async function waitQuiet(browser) {
  const pid = browser.process().pid;
  const start = Date.now();
  const last = [treeTicks(pid)];
  while (Date.now() - start < 20000) {
    await sleep(250);
    last.push(treeTicks(pid));
    if (last.length > 3) last.shift();
    if (last.length === 3 && last[2] - last[0] <= 1) return Date.now() - start;
  }
  return -1;
}

async function main() {
  const {browser, url, close} = await open(path.resolve(process.argv[2] || 'build-web'));
  try {
    const page = await browser.newPage();
    await page.goto(`${url}bench.html?seed=${process.argv[3] || '7'}`, {waitUntil: 'load'});
    if (!(await page.evaluate(() => self.crossOriginIsolated))) {
      throw new Error('the bench page is not cross-origin isolated (web/serve.js sends COOP/COEP)');
    }
    const waited = await waitQuiet(browser);
    console.error(
        waited < 0 ? 'bench-page: the browser never went quiet; starting anyway' :
                     `bench-page: the browser was quiet after ${waited} ms`);
    await page.evaluate(() => startBench());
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
