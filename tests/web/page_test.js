// The page in a real browser: Debian's Chromium, headless, driven by puppeteer-core (web/
// package.json), loading build-web/ from web/serve.js on 127.0.0.1. Checks the title's pixels
// against the desktop's probes (tests/e2e/story_screens_test.sh); the canvas shows exactly the
// game's picture (each frame puts only its changed tiles; all of it after the canvas lost its
// pixels); keys reach story select and start a run; losing the focus pauses it (frozen frames
// under the veil) and P resumes it; a tap of K parries; shots sound through Web Audio; the
// profile survives a reload (localStorage); a dropped .vrep is offered back as a download and
// survives the reload (IndexedDB), one chosen with the import button joins them without writing
// over a kept one; the first visit opens on how to play; R opens the records; a gamepad (the
// Gamepad API, a stand-in pad) reaches story select and starts a run; with storage switched off
// the game plays on.
//   node tests/web/page_test.js BUILD_WEB_DIR   (NODE_PATH=web/node_modules)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {source, open, sleep, pixel, waitPixel, checker} = require('./browser');

const build = path.resolve(process.argv[2] || 'build-web');
const {check, finish} = checker();

// A hash of the whole picture, to tell moving frames from frozen ones.
function frameHash(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ d[i] ^ (d[i + 1] << 8) ^ (d[i + 2] << 16), 16777619);
    return h >>> 0;
  });
}

// A hash of a rectangle of the picture.
function cropHash(page, x, y, w, h) {
  return page.evaluate((x, y, w, h) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(x, y, w, h).data;
    let v = 2166136261;
    for (let i = 0; i < d.length; i++) v = Math.imul(v ^ d[i], 16777619);
    return v >>> 0;
  }, x, y, w, h);
}

// The help page's left panel, where the title shows its backdrop ('9 12 23' at 100, 400).
const HELP_PANEL = '14 20 34';

// The very first visit opens on how to play, as the desktop's first start does; any key leaves it
// for the title. True when the help page was there and left.
async function leaveFirstStartHelp(page) {
  const got = await waitPixel(page, 100, 400, HELP_PANEL);
  if (got.join(' ') !== HELP_PANEL) return false;
  await page.keyboard.press('KeyH');
  return (await waitPixel(page, 100, 400, '9 12 23')).join(' ') === '9 12 23';
}

// Where the canvas element differs from the game's own picture (the frame last presented, ARGB
// words in the program's memory), read at once between two frames: {count, first}. Each frame
// puts only the tiles it changed, so a tile left out stays behind here.
function pictureMismatch(page) {
  return page.evaluate(() => {
    const screen = Module.vellicorScreen;
    const c = screen.canvas;
    const shown = screen.context.getImageData(0, 0, c.width, c.height).data;
    const argb = new Uint32Array(Module.HEAPU8.buffer, screen.frame, c.width * c.height);
    let count = 0;
    let first = '';
    for (let i = 0; i < argb.length; i++) {
      const p = argb[i];
      const want = [(p >>> 16) & 255, (p >>> 8) & 255, p & 255];
      const got = [shown[4 * i], shown[4 * i + 1], shown[4 * i + 2]];
      if (want[0] !== got[0] || want[1] !== got[1] || want[2] !== got[2]) {
        if (count++ === 0) first = `(${i % c.width}, ${Math.floor(i / c.width)}) ${got} not ${want}`;
      }
    }
    return {count, first};
  });
}

async function checkPicture(page, when) {
  const m = await pictureMismatch(page);
  check(m.count === 0, `${when}: the canvas shows the game's picture exactly` +
                           (m.count ? ` (${m.count} pixels differ, first ${m.first})` : ''));
}

// The right panel's HI-SCORE line, which shows the profile's high score.
const HI_SCORE_LINE = [940, 76, 300, 22];

async function startRun(page) {
  await page.keyboard.press('Enter');
  let got = await waitPixel(page, 560, 285, '58 102 150');
  const select = got.join(' ') === '58 102 150';
  await page.keyboard.press('Enter');
  got = await waitPixel(page, 190, 53, '120 220 255');
  return {select, run: got.join(' ') === '120 220 255', got};
}

// The mean brightness (0..255) of the playfield's bottom band, under the pause menu and its key
// line: the veil darkens it and nothing of the menu is drawn there.
function playfieldBrightness(page) {
  return page.evaluate(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(381, 590, 518, 100).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return sum / (3 * d.length / 4);
  });
}

async function main() {
  const {browser, url, close} = await open(build);
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(url, {waitUntil: 'load'});

    check(await leaveFirstStartHelp(page), 'the first visit opens on how to play, and a key leaves it for the title');
    let seen = null;
    for (let i = 0; i < 50 && !(seen && /"help_seen": *true/.test(seen)); i++) {
      await sleep(100);
      seen = await page.evaluate(() => localStorage.getItem('vellicor/settings.json'));
    }
    check(seen && /"help_seen": *true/.test(seen), `the page keeps that the help was seen (${seen && seen.replace(/\s+/g, ' ')})`);

    // The title, probed where the desktop's e2e test probes it.
    const title = [[100, 400, '9 12 23'], [640, 10, '8 11 24'], [380, 400, '38 53 86']];
    for (const [x, y, want] of title) {
      const got = await waitPixel(page, x, y, want);
      check(got.join(' ') === want, `title pixel (${x}, ${y}) is ${want} (got ${got})`);
    }
    check(await page.title() === 'VELLICOR TRIAL', 'the page is titled VELLICOR TRIAL');
    await checkPicture(page, 'the title');
    // A browser may drop a canvas's pixels (its 2D context restored empty, here blanked by hand
    // and then told): the next frame puts the whole picture again, not only its changed tiles.
    await page.evaluate(() => {
      const c = document.getElementById('screen');
      c.getContext('2d').fillRect(0, 0, c.width, c.height);
      c.dispatchEvent(new Event('contextrestored'));
    });
    await sleep(200);
    await checkPicture(page, 'the title after the canvas lost its pixels');

    // The picture fits the window at 16:9: a whole-number scale where one fits is crisp, any
    // other is smoothed. The stage is the window less the 28 px bar.
    const scaling = [[{width: 2600, height: 1468}, '2560x1440', true],
                     [{width: 1920, height: 1108}, '1920x1080', false],
                     [{width: 1000, height: 1028}, '1000x563', false]];
    for (const [viewport, want, crisp] of scaling) {
      await page.setViewport(viewport);
      await sleep(100);
      const shown = await page.evaluate(() => {
        const c = document.getElementById('screen');
        const r = c.getBoundingClientRect();
        return {size: `${Math.round(r.width)}x${Math.round(r.height)}`, crisp: c.classList.contains('crisp')};
      });
      check(shown.size === want && shown.crisp === crisp,
            `a ${viewport.width}x${viewport.height} window shows the picture at ${want}${crisp ? ', crisp' : ', smoothed'} (got ${shown.size}${shown.crisp ? ', crisp' : ''})`);
    }
    await page.setViewport({width: 1280, height: 760});

    const first = await startRun(page);
    check(first.select, 'a key shows story select: its button');
    check(first.run, `Return starts a run: the health bar is full (got ${first.got})`);
    const freshHiScore = await cropHash(page, ...HI_SCORE_LINE);
    await sleep(1500);  // past the run's opening banner, into play
    const a = await frameHash(page);
    await sleep(300);
    check(a !== await frameHash(page), 'the run moves');
    await checkPicture(page, 'a moving run');

    // Focus loss pauses: the frames freeze under the veil that darkens the playfield.
    const lit = await playfieldBrightness(page);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await sleep(200);
    const frozen = await frameHash(page);
    await sleep(400);
    check(frozen === await frameHash(page), 'losing the focus pauses the run: the frames stand still');
    const veiled = await playfieldBrightness(page);
    check(veiled < 0.8 * lit, `the paused run is veiled (playfield brightness ${lit.toFixed(1)} -> ${veiled.toFixed(1)})`);

    await page.keyboard.press('KeyP');
    let got = await waitPixel(page, 190, 53, '120 220 255');
    const resumed = await frameHash(page);
    await sleep(300);
    check(resumed !== await frameHash(page) && got.join(' ') === '120 220 255', 'P resumes the run');

    // A tap of K (down and up at once, shorter than a frame) parries: the parry gauge under the
    // health bar drains from its right end.
    const gaugeFull = (await pixel(page, 326, 78)).join(' ');
    await page.keyboard.press('KeyK');
    let drained = false;
    for (let i = 0; i < 20 && !drained; i++) {
      await sleep(25);
      drained = (await pixel(page, 326, 78)).join(' ') !== gaugeFull;
    }
    check(drained, `a tap of K parries: the parry gauge drains (full: ${gaugeFull})`);

    // Shooting scores, a new high score is saved, and the page keeps the profile.
    await page.keyboard.down('KeyJ');
    let stored = null;
    let voices = 0;  // Web Audio playbacks of the sound bank seen while shooting
    for (let i = 0; i < 100 && !(stored && /"high_score": *[1-9]/.test(stored) && voices > 0); i++) {
      await sleep(100);
      stored = await page.evaluate(() => localStorage.getItem('vellicor/profile.json'));
      voices = Math.max(voices, await page.evaluate(() => {
        const audio = Module.vellicorAudio;
        return audio && audio.context.state === 'running' ? audio.playing : 0;
      }));
    }
    await page.keyboard.up('KeyJ');
    check(voices > 0, `shots sound through Web Audio (${voices} voices at once)`);
    check(stored && /"high_score": *[1-9]/.test(stored), `the profile is kept in localStorage (${stored && stored.replace(/\s+/g, ' ').slice(0, 80)})`);

    // A .vrep dropped on the page joins the replays; the page offers it back as a download, the
    // same bytes, and keeps it (IndexedDB) across the reload below.
    const storedReplay = fs.readFileSync(path.join(source, 'tests', 'replays', 'gameover.vrep'));
    await page.evaluate((b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], 'gameover.vrep'));
      window.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, storedReplay.toString('base64'));
    const offered = async () => {
      for (let i = 0; i < 50; i++) {
        const got = await page.evaluate(async () => {
          const a = document.getElementById('replay');
          if (a.hidden || !a.href) return null;
          const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
          let s = '';
          for (const b of bytes) s += String.fromCharCode(b);
          return {name: a.download, b64: btoa(s)};
        });
        if (got) return got;
        await sleep(100);
      }
      return null;
    };
    let download = await offered();
    check(download && download.name === 'gameover.vrep' && download.b64 === storedReplay.toString('base64'),
          'a dropped replay is offered back for download, byte for byte');

    await page.reload({waitUntil: 'load'});
    await waitPixel(page, 100, 400, '9 12 23');
    download = await offered();
    check(download && download.b64 === storedReplay.toString('base64'), 'the replay is still there after a reload');
    const again = await startRun(page);
    check(again.run, 'after a reload a run starts again');
    check(await cropHash(page, ...HI_SCORE_LINE) !== freshHiScore,
          'after a reload the run shows the kept high score, not a fresh profile\'s');

    // The import button's file chooser: a replay joins the kept ones; a file under a name already
    // taken by other bytes is kept beside it (-2), never over it.
    const chosenDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vellicor-import-'));
    const victory = fs.readFileSync(path.join(source, 'tests', 'replays', 'story-victory.vrep'));
    fs.writeFileSync(path.join(chosenDir, 'gameover.vrep'), victory);
    fs.writeFileSync(path.join(chosenDir, 'won.vrep'), victory);
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import')]);
    await chooser.accept([path.join(chosenDir, 'gameover.vrep'), path.join(chosenDir, 'won.vrep')]);
    let kept = null;
    for (let i = 0; i < 50 && !(kept && kept.names.includes('won.vrep') && kept.names.includes('gameover-2.vrep')); i++) {
      await sleep(100);
      kept = await page.evaluate(() => {
        const s = Module.vellicorStorage;
        const b64 = (bytes) => { let t = ''; for (const b of bytes || []) t += String.fromCharCode(b); return btoa(t); };
        return {names: s.replays().map((r) => r.name), own: b64(s.replayBytes('gameover.vrep')), beside: b64(s.replayBytes('gameover-2.vrep'))};
      });
    }
    check(kept && kept.names.includes('won.vrep'), `a replay chosen with the import button joins the replays (${kept && kept.names.join(', ')})`);
    check(kept && kept.own === storedReplay.toString('base64') && kept.beside === victory.toString('base64'),
          'an imported file under a taken name is kept as gameover-2.vrep; the kept gameover.vrep is unchanged');
    fs.rmSync(chosenDir, {recursive: true, force: true});

    // The records screen, from story select's R: the page has no threads, so the folder is read
    // and every run verified on the frame thread, a slice a frame; the page plays on meanwhile.
    await page.focus('#screen');
    await page.keyboard.press('Escape');  // the run (paused by the chooser): back to story select
    // Between story select's panels, where the pause menu would show the veiled playfield.
    got = await waitPixel(page, 641, 230, '20 29 57');
    check(got.join(' ') === '20 29 57', `Escape leaves the paused run for story select (got ${got})`);
    await page.keyboard.press('KeyR');
    got = await waitPixel(page, 641, 230, '14 20 34');
    check(got.join(' ') === '14 20 34', `R on story select opens the records screen (got ${got})`);
    const listed = await frameHash(page);
    await sleep(1500);
    check(listed !== await frameHash(page), 'the records screen moves on while the folder is read and verified');
    await page.keyboard.press('Escape');
    got = await waitPixel(page, 560, 285, '58 102 150');
    check(got.join(' ') === '58 102 150', `Escape leaves the records for story select (got ${got})`);

    // A gamepad (the Gamepad API's standard mapping, here a stand-in the page is given): Start
    // leaves the title and starts a run, the d-pad moves the ship.
    const padPage = await browser.newPage();
    await padPage.evaluateOnNewDocument(() => {
      const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
      const pad = {id: 'stand-in pad', index: 0, connected: true, mapping: 'standard',
                   timestamp: 0, axes: [0, 0, 0, 0], buttons};
      window.vellicorPad = pad;
      navigator.getGamepads = () => [pad];
    });
    await padPage.goto(url, {waitUntil: 'load'});
    await waitPixel(padPage, 100, 400, '9 12 23');
    const press = async (index) => {
      await padPage.evaluate((i) => { const b = window.vellicorPad.buttons[i]; b.pressed = true; b.value = 1; window.vellicorPad.timestamp++; }, index);
      await sleep(100);
      await padPage.evaluate((i) => { const b = window.vellicorPad.buttons[i]; b.pressed = false; b.value = 0; window.vellicorPad.timestamp++; }, index);
      await sleep(100);
    };
    await press(9);  // Start
    got = await waitPixel(padPage, 560, 285, '58 102 150');
    check(got.join(' ') === '58 102 150', `the pad's Start shows story select (got ${got})`);
    await press(9);
    got = await waitPixel(padPage, 190, 53, '120 220 255');
    check(got.join(' ') === '120 220 255', `the pad's Start starts a run (got ${got})`);
    await padPage.close();

    // Storage switched off (as in some private windows): the game plays and saves on in memory.
    const closed = await browser.newPage();
    const closedErrors = [];
    closed.on('pageerror', (e) => closedErrors.push(String(e)));
    await closed.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {get() { throw new DOMException('denied', 'SecurityError'); }});
      Object.defineProperty(window, 'indexedDB', {get() { return undefined; }});
    });
    await closed.goto(url, {waitUntil: 'load'});
    // Nothing kept, not even that the help was seen: every visit opens on it.
    check(await leaveFirstStartHelp(closed), 'without storage the visit opens on how to play again');
    const closedRun = await startRun(closed);
    await closed.keyboard.down('KeyJ');
    await sleep(1500);
    await closed.keyboard.up('KeyJ');
    const c1 = await frameHash(closed);
    await sleep(300);
    check(closedRun.run && c1 !== await frameHash(closed) && closedErrors.length === 0,
          `without storage the game still plays${closedErrors.length ? ': ' + closedErrors.join('; ') : ''}`);
    await closed.close();

    if (process.env.VELLICOR_PAGE_SCREENSHOT) {
      await page.screenshot({path: process.env.VELLICOR_PAGE_SCREENSHOT});
    }
    check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  } finally {
    await close();
  }
}

finish(main());
