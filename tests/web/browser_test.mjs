// The web page in a browser engine: frozen frames pixel for pixel against
// intro-capture (the served page and the single file from file://), the
// start card, keys from the keyboard, Pause and the buttons, the end and
// "Play again", the picture's size, addresses from the wild and refused ones,
// at= with the step buttons and the link to a moment, and no console error. In Chromium also: the on-screen keys on a touch
// device, pixel densities, fullscreen, the screenshot, a key script, a long
// key script, the page offline, the page in an iframe, the preview tags and
// the sizes.
//
//   node tests/web/browser_test.mjs ENGINE PAGE_FOLDER SINGLE_FILE INTRO_CAPTURE WORK_FOLDER
//
// ENGINE is chromium, firefox or webkit (see engines.mjs). On a mismatch the
// expected and actual pictures are written to WORK_FOLDER.
import assert from 'node:assert/strict';
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import zlib from 'node:zlib';
import {ENGINES, PROBLEM_WATCH, engineInstalled, openEngine} from './engines.mjs';
import {readPng, screenPixels, serve, writePng} from './harness.mjs';

const [engineName, ...paths] = process.argv.slice(2);
const [pageFolder, singleFile, capture, work] = paths.map((p) => path.resolve(p));
if (!ENGINES.includes(engineName) || !work) {
  console.error(`usage: browser_test.mjs ENGINE(${ENGINES.join('|')}) PAGE_FOLDER SINGLE_FILE INTRO_CAPTURE WORK_FOLDER`);
  process.exit(2);
}
if (!engineInstalled(engineName)) {
  console.error(`${engineName} is not installed (scripts/packages.txt)`);
  process.exit(2);
}
fs.mkdirSync(work, {recursive: true});

// Key scripts and the frame to freeze at: each a moment where a fault shows.
const FROZEN_FRAMES = [
  {name: 'hint-fade', keys: '', frame: 40},          // the text screen, half faded
  {name: 'fade-in', keys: '', frame: 100},           // the picture fading in, the scroller moving
  {name: 'transition-in-glide', keys: "0:'4'", frame: 154}, // level 3: a transition runs in frames 149-158, the cycle glides
  {name: 'level-0-after-change', keys: "150:'1'", frame: 420}, // unpaced frames at level 0
  {name: 'exit-fade', keys: '200:27', frame: 240},   // fading out from the cycled colours
  // A long address (about 9 KB): the level switched between 1, 2, 3 and 4
  // every few frames, paced and unpaced frames in turn.
  {name: 'level-switching', frame: 1400,
    keys: Array.from({length: 1000}, (_, i) => `${150 + i}:${49 + (i % 4)}`).join(',')},
];

const failures = [];
let passed = 0;
// INTRO_WEB_ONLY=REGEX runs only the checks whose names it matches.
const only = process.env.INTRO_WEB_ONLY ? new RegExp(process.env.INTRO_WEB_ONLY) : null;
async function check(name, fn) {
  if (only && !only.test(name)) return;
  try {
    await fn();
    console.log(`ok   ${engineName}: ${name}`);
    ++passed;
  } catch (error) {
    console.log(`FAIL ${engineName}: ${name}: ${String(error.stack || error.message).slice(0, 3000)}`);
    failures.push(name);
  }
}

function expectedFrame(keys, frame, folder) {
  fs.rmSync(folder, {recursive: true, force: true});
  const args = ['--frames', String(frame), '--out', folder];
  if (keys) {
    const script = path.join(work, `${path.basename(folder)}.keys`);
    fs.writeFileSync(script, keys);
    args.push('--keys', `@${script}`);
  }
  execFileSync(capture, args, {stdio: ['ignore', 'ignore', 'inherit']});
  return readPng(path.join(folder, `frame-${String(frame).padStart(6, '0')}.png`));
}

function firstDifference(expected, actual) {
  if (expected.width !== actual.width || expected.height !== actual.height) {
    return `the canvas is ${actual.width} x ${actual.height}, the frame ${expected.width} x ${expected.height}`;
  }
  for (let i = 0; i < expected.rgba.length; i += 4) {
    for (let k = 0; k < 4; ++k) {
      if (expected.rgba[i + k] !== actual.rgba[i + k]) {
        const x = (i / 4) % expected.width, y = Math.floor(i / 4 / expected.width);
        const show = (p) => `(${p.rgba[i]}, ${p.rgba[i + 1]}, ${p.rgba[i + 2]}, ${p.rgba[i + 3]})`;
        return `first differing pixel x ${x}, y ${y}: expected ${show(expected)}, canvas ${show(actual)}`;
      }
    }
  }
  return null;
}

async function noProblems(tab) {
  assert.deepEqual(await tab.problems(), [], 'no console error or uncaught exception');
}

// Opens `url`, waits for the frozen frame and compares it with intro-capture's.
async function frozenFrame(engine, url, {name, keys, frame}) {
  const tab = await engine.open(url);
  try {
    await tab.waitFor(() => document.body.dataset.frozen === '1');
    assert.equal(await tab.evaluate(() => document.body.dataset.frame), String(frame));
    const actual = await screenPixels(tab);
    const expected = expectedFrame(keys, frame, path.join(work, `capture-${name}`));
    const difference = firstDifference(expected, actual);
    if (difference) {
      writePng(path.join(work, `${name}-expected.png`), expected);
      writePng(path.join(work, `${name}-actual.png`), actual);
      throw new Error(`frame ${frame}: ${difference} (pictures in ${work}/${name}-*.png)`);
    }
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// A digest of the picture's rows above and below the window, which only the
// DAC changes once the picture is drawn.
function pictureDigest(tab) {
  return tab.evaluate(() => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    let sum = 0;
    for (const [top, rows] of [[40, 24], [83, 62]]) {
      const data = context.getImageData(35, top, 250, rows).data;
      for (let i = 0; i < data.length; ++i) sum = (sum * 31 + data[i]) >>> 0;
    }
    return `${canvas.width}x${canvas.height}:${sum}`;
  });
}

async function frameNow(tab) {
  return Number(await tab.evaluate(() => document.body.dataset.frame));
}

function waitForFrame(tab, frame) {
  return tab.waitFor((n) => Number(document.body.dataset.frame) >= n, frame);
}

// Waits until the picture's colours differ from `digest` (the DAC moved).
async function waitForColoursToMove(tab, digest, message) {
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    if ((await pictureDigest(tab)) !== digest) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(message);
}

// Waits until the canvas shows a frame `count` frames after the one it shows now.
async function advance(tab, count) {
  await waitForFrame(tab, (await frameNow(tab)) + count);
}

// Waits until the frame number stays put for a while (the show is held).
async function settled(tab) {
  let last = await frameNow(tab);
  for (let same = 0; same < 6;) {
    await new Promise((done) => setTimeout(done, 50));
    const now = await frameNow(tab);
    same = now === last ? same + 1 : 0;
    last = now;
  }
  return last;
}

const focused = (tab) => tab.evaluate(() => document.activeElement.id);
const state = (tab) => tab.evaluate(() => document.body.dataset.state);

// The start card, then the keys, Pause and P, Tab moving the focus and never
// reaching the show, a click giving the keyboard back, Escape, "Play again",
// and what a screen reader is told.
async function startCardKeysAndPlayAgain(engine, origin) {
  // The parameters that sites add to a shared link change nothing.
  const tab = await engine.open(`${origin}/intro.html?fbclid=IwAR0abc&utm_source=twitter`,
    {width: 1366, height: 657});
  try {
    await tab.waitFor(() => document.body.dataset.state === 'card');
    const card = await tab.evaluate(() => ({
      title: document.getElementById('card-title').textContent,
      still: document.getElementById('still').naturalWidth,
      about: document.getElementById('about').innerText,
      folded: !document.getElementById('legend-box').open,
      start: document.getElementById('start').textContent,
      frame: document.body.dataset.frame ?? null,
    }));
    assert.equal(card.title, 'QEX intro');
    assert.equal(card.still, 320, 'the still is loaded');
    assert.match(card.about, /Silent/);
    assert.match(card.about, /authors, \d{4} · version \d+\.\d+\.\d+ · free software, MIT licence/, 'a line of credits');
    assert.ok(card.folded, 'the keys folded');
    assert.equal(card.start, 'Start');
    assert.equal(card.frame, null, 'nothing runs before Start');
    assert.equal(await focused(tab), 'start');
    // Tab goes to the keys' list, never to the show's surface under the card;
    // Enter opens the list.
    await tab.press('Tab');
    assert.equal(await tab.evaluate(() => document.activeElement.tagName), 'SUMMARY', 'Tab on the card');
    await tab.press('Enter');
    await tab.waitFor(() => document.getElementById('legend-box').open);
    assert.equal(await state(tab), 'card', 'Enter on the list opens it and does not start the show');
    const legend = await tab.evaluate(() => document.getElementById('legend-box').innerText);
    for (const words of [/faster \/ slower/, /next message/, /detail level/, /Pause or P\s*hold the show/,
      /Other keys\s*end the show/, /Tab and Shift\+Tab move/, /never reach the show/]) {
      assert.match(legend, words);
    }
    // Start by keyboard: the text screen, the keyboard with the show.
    await tab.evaluate(() => document.getElementById('start').focus());
    await tab.press('Enter');
    await tab.waitFor(() => document.body.dataset.state === 'running');
    assert.equal(await focused(tab), 'view', 'the show has the keyboard');
    await waitForFrame(tab, 1);
    // The frame loop has begun (64 frames of hint fade, 64 of fade-in) and the
    // colour cycle glides: the picture's colours change.
    await waitForFrame(tab, 140);
    const before = await pictureDigest(tab);
    await waitForColoursToMove(tab, before, 'the colour cycle moves the colours');
    // Space, Enter, + and - reach the show; none scrolls or moves the focus.
    for (const key of ['Space', 'Enter', '+', '-']) {
      await tab.press(key);
    }
    assert.equal(await focused(tab), 'view');
    assert.equal(await tab.evaluate(() => window.scrollY), 0);
    assert.equal(await tab.evaluate(() => document.body.dataset.exit ?? null), null, 'none of them ends the show');
    // "1": detail level 0, the colour cycle stops; "4" resumes it.
    await tab.press('1');
    await advance(tab, 20);
    const stopped = await pictureDigest(tab);
    await advance(tab, 200);
    assert.equal(await pictureDigest(tab), stopped, '"1" stops the colour cycle');
    await tab.press('4');
    await waitForColoursToMove(tab, stopped, '"4" resumes the colour cycle');
    // The held show's buttons are marked unavailable while it runs.
    const heldButtons = () => tab.evaluate(() => [...document.querySelectorAll('#controls .held')]
      .map((b) => `${b.id}:${b.getAttribute('aria-disabled')}`).join());
    assert.equal(await heldButtons(), 'step-back:true,step-forward:true,link-moment:true');
    // Pause holds the show, in plain words; F10 steps one frame.
    await tab.press('Pause');
    await tab.waitFor(() => document.body.dataset.paused === '1');
    assert.match(await tab.evaluate(() => document.getElementById('paused').innerText), /^Paused\./);
    assert.equal(await heldButtons(), 'step-back:false,step-forward:false,link-moment:false');
    assert.deepEqual(await tab.evaluate(() => ['step-back', 'step-forward'].map((id) =>
      document.getElementById(id).getAttribute('aria-label'))), ['Step back', 'Step forward'],
    'the step buttons are named in words');
    const held = await settled(tab);
    await tab.press('F10');
    await waitForFrame(tab, held + 1);
    assert.equal(await settled(tab), held + 1, 'F10 steps one frame');
    // Tab leads to the page's buttons; Enter on Pause lets the show go on.
    for (let i = 0; i < 6 && (await focused(tab)) !== 'pause'; ++i) {
      await tab.press('Tab');
    }
    assert.equal(await focused(tab), 'pause', 'Tab reaches the Pause button');
    assert.equal(await tab.evaluate(() => document.body.dataset.paused), '1', 'Tab did not end the pause');
    await tab.press('Enter');
    await tab.waitFor(() => document.body.dataset.paused === '0');
    assert.equal(await tab.evaluate(() => document.body.dataset.keyboard), 'elsewhere');
    assert.match(await tab.evaluate(() => document.getElementById('focus-note').textContent), /click or tap the picture/);
    assert.equal(await tab.evaluate(() => document.getElementById('focus-note').getAttribute('aria-live')), null,
      'the keyboard\'s line is not read out at every focus change');
    // A click anywhere on the stage but a button gives the show the keyboard.
    await tab.click('#status');
    await tab.waitFor(() => document.activeElement.id === 'view');
    // P holds the show and lets it go on, as Pause does.
    await tab.press('p');
    await tab.waitFor(() => document.body.dataset.paused === '1');
    const heldByP = await settled(tab);
    await tab.press('p');
    await tab.waitFor(() => document.body.dataset.paused === '0');
    await waitForFrame(tab, heldByP + 5);
    // Tab moves the focus on to the page's buttons and Shift+Tab back to the
    // show's surface; neither reaches the show, which goes on.
    await tab.press('Tab');
    assert.notEqual(await focused(tab), 'view', 'Tab moves the focus');
    await tab.press('Shift+Tab');
    assert.equal(await focused(tab), 'view', 'Shift+Tab moves the focus back');
    const afterShiftTab = await frameNow(tab);
    await waitForFrame(tab, afterShiftTab + 30);
    assert.equal(await tab.evaluate(() => document.body.dataset.exit ?? null), null, 'Tab and Shift+Tab do not end the show');
    // Escape ends the show after its fade; the page says so, also to a screen reader.
    await tab.press('Escape');
    await tab.waitFor(() => document.body.dataset.exit === '0', undefined, 20000);
    assert.equal(await tab.evaluate(() => document.getElementById('ended-text').textContent), 'The show has ended.');
    assert.deepEqual(await tab.evaluate(() => [document.getElementById('announce').getAttribute('role'),
      document.getElementById('announce').textContent]), ['status', 'The show has ended.']);
    assert.equal(await focused(tab), 'again', '"Play again" has the keyboard');
    // "Play again" by keyboard: the hint screen anew, from power-on.
    await tab.press('Enter');
    await tab.waitFor(() => document.body.dataset.exit === undefined);
    await tab.waitFor(() => Number(document.body.dataset.frame) < 60);
    assert.deepEqual(await tab.evaluate(() => [document.getElementById('screen').width,
      document.getElementById('screen').height, document.activeElement.id]), [720, 400, 'view'],
    'the text screen again, the show focused');
    // Tab moves the focus to the page's buttons, and the show goes on.
    await tab.press('Tab');
    assert.notEqual(await focused(tab), 'view', 'Tab moves the focus while the show runs');
    const afterTab = await frameNow(tab);
    await waitForFrame(tab, afterTab + 30);
    assert.equal(await tab.evaluate(() => document.body.dataset.exit ?? null), null, 'Tab does not end the show');
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// The first screen at phone, laptop and desktop sizes: Start wholly in view
// and uncovered without scrolling, over the still, which stands where the
// show's picture will be and is as large.
async function firstScreen(engine, origin) {
  for (const [width, height] of [[390, 664], [390, 740], [375, 553], [360, 640], [844, 390], [740, 390], [1366, 657],
    [1920, 1080]]) {
    const tab = await engine.open(`${origin}/intro.html`, {width, height});
    const where = `${width} x ${height}`;
    try {
      await tab.waitFor(() => document.body.dataset.state === 'card' && document.getElementById('still').complete);
      const card = await tab.evaluate(() => {
        const box = (id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return [r.left, r.top, r.right, r.bottom].map(Math.round);
        };
        const s = document.getElementById('start').getBoundingClientRect();
        return {start: box('start'), still: box('still'), inner: [innerWidth, innerHeight],
          scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
          onTop: document.elementFromPoint(s.left + s.width / 2, s.top + s.height / 2)?.id};
      });
      const [left, top, right, bottom] = card.start;
      assert.ok(left >= 0 && top >= 0 && right <= card.inner[0] && bottom <= card.inner[1],
        `${where}: Start in view (${card.start} in ${card.inner})`);
      assert.ok(card.scroll[0] <= card.inner[0] && card.scroll[1] <= card.inner[1], `${where}: nothing to scroll`);
      assert.equal(card.onTop, 'start', `${where}: nothing covers Start`);
      assert.ok(left >= card.still[0] && right <= card.still[2] && top >= card.still[1] && bottom <= card.still[3],
        `${where}: Start over the still`);
      await tab.click('#start');
      await tab.waitFor(() => Number(document.body.dataset.frame) > 0);
      const picture = await tab.evaluate(() => {
        const r = document.getElementById('picture').getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom].map(Math.round);
      });
      if (width === 1920) {
        assert.deepEqual(card.still, picture, `${where}: the still where the show is, as large`);
        assert.deepEqual([picture[2] - picture[0], picture[3] - picture[1]], [1440, 1080]);
      }
      await noProblems(tab);
    } finally {
      await tab.close();
    }
  }
}

// The picture's rows and columns at 1280 x 720 (960 x 720): mode 13h three
// times over by nearest neighbour (960 x 600), then its rows 1.2 times as
// tall, blended as bilinear scaling blends them, by the page itself, so the
// same in every engine (Chromium and WebKit blend with exact weights, Firefox
// with weights in sixteenths; left to the browser, WebKit showed rows 3 or 4
// pixels tall, unblended).
async function pictureRows(engine, origin) {
  const tab = await engine.open(`${origin}/intro.html?keys=&freeze=400&pace=0`, {width: 1280, height: 720});
  try {
    await tab.waitFor(() => document.body.dataset.frozen === '1');
    const shown = await tab.evaluate(() => {
      const picture = document.getElementById('picture'), r = picture.getBoundingClientRect();
      const data = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 32768) text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
      return {width: picture.width, height: picture.height, css: [r.width, r.height], rgba: btoa(text)};
    });
    assert.deepEqual([shown.width, shown.height, ...shown.css], [960, 720, 960, 720],
      'drawn at the picture\'s size, shown one to one');
    const actual = Buffer.from(shown.rgba, 'base64');
    const screen = await screenPixels(tab);
    let worst = {difference: -Infinity};
    let blended = 0;
    for (let y = 0; y < 720; ++y) {
      const from = Math.min(599, Math.max(0, (y + 0.5) * 600 / 720 - 0.5));
      const row0 = Math.floor(from), row1 = Math.min(599, row0 + 1), weight = from - row0;
      if (weight > 0.1 && weight < 0.9) ++blended;
      for (let x = 0; x < 960; ++x) {
        for (let k = 0; k < 3; ++k) {
          const a = screen.rgba[(Math.floor(row0 / 3) * 320 + Math.floor(x / 3)) * 4 + k];
          const b = screen.rgba[(Math.floor(row1 / 3) * 320 + Math.floor(x / 3)) * 4 + k];
          // Within what a blend weight in sixteenths (Firefox's) moves it.
          const excess = Math.abs(actual[(y * 960 + x) * 4 + k] - (a + (b - a) * weight)) -
            Math.abs(b - a) / 16 - 2;
          if (excess > worst.difference) worst = {difference: excess, x, y};
        }
      }
    }
    assert.ok(blended > 100, 'rows to blend');
    assert.ok(worst.difference <= 0, `the picture's rows blended as bilinear scaling blends them: ` +
      `${worst.difference.toFixed(1)} more off than a blend weight in sixteenths at x ${worst.x}, y ${worst.y}`);
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// During a long seek (at= of hundreds of thousands of frames) the page shows
// how far it has come, and the buttons are greyed and marked unavailable;
// once there, the show stands on the frame and the buttons are back.
async function seekProgress(engine, origin) {
  const tab = await engine.open(`${origin}/intro.html?at=300000&start=1`);
  try {
    const during = await tab.waitFor(() => document.body.dataset.seeking === '1' &&
      document.getElementById('seeking-bar').value > 0 && {
      text: document.getElementById('seeking-text').textContent,
      shown: !document.getElementById('seeking').hidden,
      pause: document.getElementById('pause').getAttribute('aria-disabled'),
      end: document.getElementById('end').getAttribute('aria-disabled'),
    });
    assert.match(during.text, /^Going to frame 300,000: \d+ %$/);
    assert.deepEqual([during.shown, during.pause, during.end], [true, 'true', 'true']);
    await heldOn(tab, 300000);
    assert.deepEqual(await tab.evaluate(() => [document.body.dataset.seeking ?? null,
      document.getElementById('seeking').hidden, document.getElementById('pause').getAttribute('aria-disabled')]),
    [null, true, 'false']);
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// Keys typed during a long seek wait their turn, as in the desktop windows:
// once the show stands on the frame of at= they are acted on in the order
// typed. F9 F9 F9 F10 (steps in a row add up: two back), Pause (the show
// goes on from there) and '1' (typed after that frame): the page freezes on
// the frame of a key script of those keys, as at= with the script shows it
// (at= stands on intro-capture's frames: timeTravel; a capture of 300,000
// frames would write as many files). In another order ('1' first ends the
// pause and is swallowed) the show would stay held.
async function keysDuringSeek(engine, origin) {
  const freeze = 300100;
  const tab = await engine.open(`${origin}/intro.html?at=300000&freeze=${freeze}&start=1`);
  try {
    await tab.waitFor(() => document.body.dataset.seeking === '1');
    // The keys as the keyboard gives them to the show's surface, all in one
    // of the browser's turns during the seek (a driver's key presses, each
    // waiting for a turn of its own, may outlast a fast engine's seek).
    const typed = await tab.evaluate(() => {
      const during = [];
      for (const key of ['F9', 'F9', 'F9', 'F10', 'Pause', '1']) {
        during.push(document.body.dataset.seeking === '1');
        document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
      }
      return {during, target: document.activeElement.id};
    });
    assert.deepEqual(typed, {during: [true, true, true, true, true, true], target: 'view'},
      'every key typed into the show while the seek ran');
    await tab.waitFor(() => document.body.dataset.frozen === '1');
    assert.equal(await tab.evaluate(() => document.body.dataset.seekFrame), '299998', 'the steps in a row, two back');
    assert.equal(await tab.evaluate(() => document.body.dataset.frame), String(freeze));
    const actual = await screenPixels(tab);
    await noProblems(tab);
    const scripted = await engine.open(`${origin}/intro.html?keys=299998:49&at=${freeze}&start=1`);
    try {
      await heldOn(scripted, freeze);
      const difference = firstDifference(await screenPixels(scripted), actual);
      if (difference) {
        writePng(path.join(work, 'keys-during-seek-expected.png'), await screenPixels(scripted));
        writePng(path.join(work, 'keys-during-seek-actual.png'), actual);
        throw new Error(`keys during a seek, frame ${freeze}: ${difference} (pictures in ${work}/keys-during-seek-*.png)`);
      }
      await noProblems(scripted);
    } finally {
      await scripted.close();
    }
  } finally {
    await tab.close();
  }
}

// Nothing moves while the show is held: the moment's address appears in a
// place kept for it; a panel taller than the stage scrolls from its first
// line. In a small frame (the docs' 800 x 450 iframe) and a 4:3 window the
// controls are one bar under the picture.
async function layoutHolds(engine, origin) {
  for (const [width, height, arrange] of [[800, 450, 'bar'], [1024, 768, 'bar'], [390, 664, 'below'],
    [1280, 720, 'beside']]) {
    const tab = await engine.open(`${origin}/intro.html?at=300&start=1`, {width, height});
    const where = `${width} x ${height}`;
    try {
      await heldOn(tab, 300);
      const layout = await tab.evaluate(() => ({arrange: document.getElementById('stage').dataset.arrange,
        controls: document.getElementById('controls').offsetHeight,
        picture: document.getElementById('picture').getBoundingClientRect().bottom,
        side: document.getElementById('side').getBoundingClientRect().top}));
      assert.equal(layout.arrange, arrange, where);
      if (arrange === 'bar') {
        assert.ok(layout.controls <= 50 && layout.picture <= layout.side, `${where}: one bar under the picture (${JSON.stringify(layout)})`);
      }
      const places = () => tab.evaluate(() => ['picture', 'pause', 'step-back', 'link-moment', 'end', 'legend-box']
        .map((id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return `${id} ${[r.left, r.top, r.width, r.height].map(Math.round)}`;
        }));
      const before = await places();
      await tab.click('#link-moment');
      await tab.waitFor(() => document.body.dataset.moment !== undefined);
      assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById('moment')).visibility), 'visible');
      assert.deepEqual(await places(), before, `${where}: the address of the moment moves nothing`);
      const top = await tab.evaluate(() => {
        const side = document.getElementById('side');
        side.scrollTop = 0;
        return Math.round(side.firstElementChild.nextElementSibling.getBoundingClientRect().top -
          side.getBoundingClientRect().top);
      });
      assert.ok(top >= 0, `${where}: the panel's first line can be seen (${top})`);
      await noProblems(tab);
    } finally {
      await tab.close();
    }
  }
}

// A new part after '#' opens its moment without a reload by the visitor.
async function hashChange(engine, origin) {
  const tab = await engine.open(`${origin}/intro.html#at=300&start=1`);
  try {
    await heldOn(tab, 300);
    await tab.evaluate(() => { location.hash = '#at=500&start=1'; });
    const deadline = Date.now() + 60000;
    for (;;) {
      try {
        if (await tab.evaluate(() => document.body.dataset.paused === '1' && document.body.dataset.frame === '500')) break;
      } catch {
        // the page is loading anew
      }
      if (Date.now() > deadline) throw new Error('the new moment after # is not shown');
      await new Promise((done) => setTimeout(done, 100));
    }
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// The picture: 4:3 at the largest size the stage allows, the keys beside or
// below it and never over it, on whole device pixels.
async function pictureSizes(engine, origin) {
  for (const [width, height, expected, arrange] of [
    [1280, 720, [960, 720], 'beside'], [1366, 657, [876, 657], 'beside'], [390, 844, [390, 292], 'below']]) {
    const tab = await engine.open(`${origin}/intro.html?start=1`, {width, height});
    try {
      await tab.waitFor(() => Number(document.body.dataset.frame) > 0);
      const place = await tab.evaluate(() => {
        const box = (id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return {x: r.x, y: r.y, w: r.width, h: r.height, right: r.right, bottom: r.bottom};
        };
        return {inner: [innerWidth, innerHeight], picture: box('picture'), side: box('side'),
          canvas: [document.getElementById('picture').width, document.getElementById('picture').height],
          screen: [document.getElementById('screen').width, document.getElementById('screen').height],
          arrange: document.getElementById('stage').dataset.arrange};
      });
      const where = `${width} x ${height} (page ${place.inner.join(' x ')})`;
      assert.deepEqual(place.inner, [width, height], `${where}: the page's size`);
      assert.deepEqual([place.picture.w, Math.floor(place.picture.h)], expected, where);
      assert.deepEqual(place.canvas, [Math.round(place.picture.w), Math.round(place.picture.h)],
        `${where}: drawn at the picture's size, shown one to one`);
      assert.equal(place.arrange, arrange, where);
      const p = place.picture, s = place.side;
      assert.ok(s.x >= p.right || s.y >= p.bottom, `${where}: the keys stand clear of the picture`);
      assert.ok(p.x >= 0 && p.y >= 0 && p.right <= width && p.bottom <= height, `${where}: the picture on the page`);
      await noProblems(tab);
    } finally {
      await tab.close();
    }
  }
}

// Waits until the show stands paused on `frame`, drawn.
async function heldOn(tab, frame) {
  await tab.waitFor((n) => document.body.dataset.paused === '1' && document.body.dataset.seekFrame === String(n) &&
    document.body.dataset.frame === String(n), frame);
}

async function expectCaptureFrame(tab, keys, frame, name) {
  const actual = await screenPixels(tab);
  const expected = expectedFrame(keys, frame, path.join(work, `capture-${name}`));
  const difference = firstDifference(expected, actual);
  if (difference) {
    writePng(path.join(work, `${name}-expected.png`), expected);
    writePng(path.join(work, `${name}-actual.png`), actual);
    throw new Error(`${name}, frame ${frame}: ${difference} (pictures in ${work}/${name}-*.png)`);
  }
}

// at=N opens paused on intro-capture's frame N of the keys; the step buttons
// go back and forward a frame; the moment's link opens the page on the same
// frame, its start card saying "Play from here"; a moment too long for an
// address is refused with a message.
async function timeTravel(engine, origin) {
  const keys = '150:43,200:49,260:52';
  const tab = await engine.open(`${origin}/intro.html?keys=${keys}&at=300&start=1`);
  let link;
  try {
    await heldOn(tab, 300);
    await expectCaptureFrame(tab, keys, 300, 'at-300');
    await tab.click('#step-back');
    await heldOn(tab, 299);
    await expectCaptureFrame(tab, keys, 299, 'stepped-back');
    await tab.click('#step-back');
    await heldOn(tab, 298);
    await tab.click('#step-forward');
    await heldOn(tab, 299);
    if (engineName === 'chromium') {
      // The keyboard's steps, with Shift a second (70 frames).
      await tab.press('Shift+F9');
      await heldOn(tab, 229);
      await tab.press('Shift+F10');
      await heldOn(tab, 299);
    }
    await tab.click('#link-moment');
    await tab.waitFor(() => document.body.dataset.moment !== undefined);
    link = await tab.evaluate(() => document.body.dataset.moment);
    assert.equal(link, `${origin}/intro.html?keys=${keys}&at=299`);
    assert.equal(await tab.evaluate(() => document.getElementById('moment-address').value), link,
      'the address is shown');
    // Going on hides it: it belongs to the frame it was made for.
    await tab.press('Pause');
    await tab.waitFor(() => document.body.dataset.paused === '0');
    assert.equal(await tab.evaluate(() => document.getElementById('moment').hidden), true);
    await noProblems(tab);
  } finally {
    await tab.close();
  }
  // The link: the start card over the frame, "Play from here" plays on.
  const shared = await engine.open(link);
  try {
    await shared.waitFor(() => document.body.dataset.state === 'card');
    assert.equal(await shared.evaluate(() => document.getElementById('start').textContent), 'Play from here');
    await heldOn(shared, 299);
    await expectCaptureFrame(shared, keys, 299, 'moment-link');
    await shared.click('#start');
    await shared.waitFor(() => document.body.dataset.state === 'running' && document.body.dataset.paused === '0');
    await waitForFrame(shared, 305);
    await noProblems(shared);
  } finally {
    await shared.close();
  }
  // 1,200 keys before the moment (9,600 characters): more than a server
  // takes, so they go after '#', and the link still opens on the frame;
  // past the page's limit (lowered here) it is refused with a message.
  const many = Array.from({length: 1200}, (_, i) => `${1000 + i}:${49 + (i % 4)}`).join(',');
  const long = await engine.open(`${origin}/intro.html#keys=${many}&at=2300&start=1`);
  let longLink;
  try {
    await heldOn(long, 2300);
    await long.click('#link-moment');
    await long.waitFor(() => document.body.dataset.moment !== undefined);
    longLink = await long.evaluate(() => document.body.dataset.moment);
    assert.equal(longLink, `${origin}/intro.html#keys=${many}&at=2300`);
    await long.evaluate(() => { MOMENT_ADDRESS_LIMIT = 9000; });
    await long.click('#link-moment');
    await long.waitFor(() => document.body.dataset.moment === 'too-long');
    assert.match(await long.evaluate(() => document.getElementById('moment-text').textContent),
      /9,6\d\d characters, more than the 9,000 a browser takes, so no link is made/);
    await noProblems(long);
  } finally {
    await long.close();
  }
  const opened = await engine.open(longLink);
  try {
    await heldOn(opened, 2300);
    await expectCaptureFrame(opened, many, 2300, 'long-moment-link');
  } finally {
    await opened.close();
  }
}

// Bad values of the page's own parameters are refused with a sentence on the
// page that quotes the value (cut, control bytes escaped), and the show never
// starts; the page offers the address without the faulty part, which plays.
async function refusedAddresses(engine, origin) {
  const cases = [
    ['freeze=abc', /freeze should be a frame number from 1 to \d+, not 'abc'\./, ''],
    ['freeze=0&utm_source=x', /not '0'/, '?utm_source=x'],
    ['keys=10:300', /The key script in keys cannot be played: .*, in '10:300'\./, ''],
    ['keys=10:49&freeze=x', /freeze should be .*not 'x'/, '?keys=10:49'],
    ['pace=2', /pace should be 0 .* or 1 .*, not '2'\./, ''],
    ['speed=0', /speed should be max or loop frames per second/, ''],
    ['start=yes', /start should be 1 .* or 0, not 'yes'\./, ''],
    ['at=0', /at should be a frame number from 1 to 1000000, not '0'\./, ''],
    ['at=%00', /not '\\x00'\./, ''],
    ['at=%1b%5b2J%07', /not '\\x1B\[2J\\x07'\./, ''],
    [`at=${'9'.repeat(100000)}`, /\(cut; 100000 bytes in all\)\./, ''],
    ['freeze=5&freeze=6', /The setting freeze is given twice; it may be given once\./, '?freeze=5'],
    ['utm_source=x#at=2&start=1&freeze=6&freeze=6', /freeze is given twice/, '?utm_source=x#at=2&start=1&freeze=6'],
  ];
  for (const [query, message, without] of cases) {
    const tab = await engine.open(`${origin}/intro.html?${query}`);
    const what = query.slice(0, 60);
    try {
      await tab.waitFor(() => document.body.dataset.refused === '1');
      const text = await tab.evaluate(() => document.getElementById('refused-text').textContent);
      assert.match(text, /^This address cannot be used\. /, what);
      assert.match(text, message, what);
      assert.ok(text.length < 400, `${what}: the message is ${text.length} characters`);
      assert.equal(await tab.evaluate(() => document.getElementById('plain').getAttribute('href')), '/intro.html');
      assert.equal(await tab.evaluate(() => document.getElementById('without-link').getAttribute('href')),
        `/intro.html${without}`, `${what}: the address without the faulty part`);
      assert.equal(await tab.evaluate(() => [document.body.dataset.frame, document.getElementById('card').hidden].join()),
        ',true', `${what}: no frame, no start card`);
      await noProblems(tab);
    } finally {
      await tab.close();
    }
  }
  // The offer plays: the show without the faulty part.
  const tab = await engine.open(`${origin}/intro.html?keys=10:49&freeze=x&pace=0`);
  try {
    await tab.waitFor(() => document.body.dataset.refused === '1');
    await tab.click('#without-link');
    await tab.waitFor(() => document.body !== null && document.body.dataset.state === 'running' &&
      Number(document.body.dataset.frame) > 10);
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// ---- Chromium only: what needs the DevTools protocol's emulation -----------

// A touch device: the on-screen keys show beside the picture (in the stage,
// so in fullscreen too), every one at least 44 x 44 CSS px, each group on one
// row; they type the show's codes without taking the keyboard; Pause holds.
async function touchKeys(browser, origin) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3,
    hasTouch: true, isMobile: true});
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  await page.goto(`${origin}/intro.html`);
  await page.waitForSelector('body[data-state="card"]');
  await page.tap('#still', {position: {x: 10, y: 10}}); // a tap on the still starts the show
  await page.waitForSelector('body[data-state="running"]');
  const layout = await page.evaluate(() => [...document.querySelectorAll('#controls .group')].map((group) => ({
    name: group.dataset.group,
    visible: group.offsetWidth > 0,
    buttons: [...group.querySelectorAll('button')].filter((b) => b.offsetWidth > 0).map((b) => {
      const r = b.getBoundingClientRect();
      return {top: r.top, w: r.width, h: r.height};
    }),
  })));
  for (const group of layout) {
    assert.ok(group.visible, `the ${group.name} keys show on a touch device`);
    if (group.name !== 'page') { // the page's own buttons are no group of keys: they may share rows
      assert.equal(new Set(group.buttons.map((b) => b.top)).size, 1, `the ${group.name} keys on one row`);
    }
    for (const b of group.buttons) assert.ok(b.w >= 44 && b.h >= 44, `${group.name}: ${b.w} x ${b.h}`);
  }
  assert.ok(await page.evaluate(() => document.getElementById('stage').contains(document.getElementById('controls'))),
    'the keys are in the stage that goes fullscreen');
  // In fullscreen every key is still there, and nothing covers it.
  await page.tap('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  const reachable = await page.evaluate(() => [...document.querySelectorAll('#controls button')]
    .filter((b) => b.id !== 'fullscreen' && b.id !== 'screenshot' && !b.classList.contains('held')).map((b) => {
      const r = b.getBoundingClientRect();
      return document.fullscreenElement.contains(b) && r.width > 0 &&
        document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === b;
    }));
  assert.deepEqual(reachable, new Array(10).fill(true), 'ten on-screen keys reachable in fullscreen');
  await page.waitForFunction(() => Number(document.body.dataset.frame) >= 140);
  await page.tap('#controls button[data-code="49"]'); // "1"
  const digest = async () => pictureDigest({evaluate: (fn, arg) => page.evaluate(fn, arg)});
  const tabLike = {evaluate: (fn, arg) => page.evaluate(fn, arg), waitFor: (fn, arg) => page.waitForFunction(fn, arg, {timeout: 60000})};
  await advance(tabLike, 20);
  const stopped = await digest();
  await advance(tabLike, 200);
  assert.equal(await digest(), stopped, 'the on-screen "1" stops the colour cycle');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'view');
  await page.tap('#pause');
  await page.waitForSelector('body[data-paused="1"]');
  // Held, the show's group grows its step keys: still one row, 44 x 44.
  const held = await page.evaluate(() => [...document.querySelectorAll('[data-group="show"] button')]
    .filter((b) => b.offsetWidth > 0).map((b) => {
      const r = b.getBoundingClientRect();
      return {top: r.top, w: r.width, h: r.height};
    }));
  assert.ok(held.length >= 3, `${held.length} buttons in the held show's group`);
  assert.equal(new Set(held.map((b) => b.top)).size, 1, 'the held show\'s keys on one row');
  for (const b of held) assert.ok(b.w >= 44 && b.h >= 44, `held: ${b.w} x ${b.h}`);
  await page.tap('#end'); // ends a held show too
  await page.waitForSelector('body[data-exit="0"]', {timeout: 20000});
  assert.deepEqual(problems, []);
  await context.close();
}

// The first screen on a touch device, upright and sideways: Start in view,
// the keys in touch words.
async function touchFirstScreen(browser, origin) {
  for (const [width, height] of [[390, 664], [390, 740], [375, 553], [360, 640], [844, 390], [740, 390]]) {
    const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: 3, hasTouch: true,
      isMobile: true});
    const page = await context.newPage();
    await page.goto(`${origin}/intro.html`);
    await page.waitForSelector('body[data-state="card"]');
    const card = await page.evaluate(() => {
      const r = document.getElementById('start').getBoundingClientRect();
      const box = document.getElementById('legend-box');
      box.open = true;
      const words = box.innerText;
      box.open = false;
      // The pause note is not shown on the card: the words it would show.
      const paused = [...document.getElementById('paused').childNodes]
        .filter((n) => n.nodeType === Node.TEXT_NODE || getComputedStyle(n).display !== 'none')
        .map((n) => n.textContent).join('');
      return {start: [r.left, r.top, r.right, r.bottom], inner: [innerWidth, innerHeight], words: words + paused};
    });
    const where = `${width} x ${height}, touch`;
    assert.ok(card.start[0] >= 0 && card.start[1] >= 0 && card.start[2] <= card.inner[0] && card.start[3] <= card.inner[1],
      `${where}: Start in view (${card.start} in ${card.inner})`);
    assert.match(card.words, /Step buttons/, where);
    assert.match(card.words, /Tap Pause to go on/, where);
    assert.doesNotMatch(card.words, /F9|F10|Tab|Other keys|as on the PC|Press /, `${where}: ${card.words}`);
    await context.close();
  }
}

// Pixel densities, sharpness and fullscreen.
async function densitiesAndFullscreen(browser, origin) {
  for (const [width, height, ratio, expected] of [
    [1280, 720, 2, [1920, 1440]], [390, 844, 3, [1170, 877]], [1024, 768, 1, null]]) {
    const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: ratio});
    const page = await context.newPage();
    await page.goto(`${origin}/intro.html?start=1`);
    await page.waitForFunction(() => Number(document.body.dataset.frame) > 0);
    const box = await page.evaluate(() => {
      const canvas = document.getElementById('picture');
      const r = canvas.getBoundingClientRect();
      return {x: r.x * devicePixelRatio, y: r.y * devicePixelRatio, w: r.width * devicePixelRatio,
        h: r.height * devicePixelRatio, canvas: [canvas.width, canvas.height],
        screen: [document.getElementById('screen').width, document.getElementById('screen').height],
        background: getComputedStyle(document.body).backgroundColor};
    });
    if (expected) {
      assert.deepEqual([Math.round(box.w), Math.round(box.h)], expected, `${width} x ${height} at ${ratio}`);
    } else {
      // A 4:3 window: the keys below the picture take less from it than
      // beside it would (1024 - 18rem = 736 px wide); how much depends on
      // the font.
      assert.ok(box.w >= 760 && Math.abs(box.h - box.w * 3 / 4) <= 1, `${width} x ${height}: ${box.w} x ${box.h}`);
    }
    assert.deepEqual(box.canvas, [Math.round(box.w), Math.round(box.h)], 'drawn at the picture\'s size in device pixels');
    // (CSS positions are kept in 1/64 px: within that of a whole device pixel.)
    assert.ok(Math.abs(box.x - Math.round(box.x)) <= ratio / 64 && Math.abs(box.y - Math.round(box.y)) <= ratio / 64,
      `placed on whole device pixels: ${box.x}, ${box.y}`);
    assert.equal(box.background, 'rgb(0, 0, 0)');
    await context.close();
  }
  const desk = await browser.newPage();
  await desk.goto(`${origin}/intro.html?start=1`);
  await desk.waitForFunction(() => Number(document.body.dataset.frame) > 0);
  assert.ok(!(await desk.isVisible('#controls [data-group="detail"]')), 'no on-screen typing keys with a mouse');
  assert.ok(await desk.isVisible('#end'), 'a visible way to end the show with a mouse');
  const fullscreen = () => desk.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
  await desk.dblclick('#picture');
  await desk.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullscreen(), 'stage', 'a double-click enters fullscreen');
  await desk.dblclick('#picture');
  await desk.waitForFunction(() => document.fullscreenElement === null);
  await desk.click('#fullscreen');
  await desk.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullscreen(), 'stage', 'the button enters fullscreen');
  assert.equal(await desk.evaluate(() => document.activeElement.id), 'view', 'the show keeps the keyboard');
  // The screenshot button saves the frame on screen, named by its number.
  await desk.keyboard.press('Pause');
  await desk.waitForSelector('body[data-paused="1"]');
  const held = await settled({evaluate: (fn, arg) => desk.evaluate(fn, arg)});
  const [download] = await Promise.all([desk.waitForEvent('download'), desk.click('#screenshot')]);
  assert.equal(download.suggestedFilename(), `intro-${String(held).padStart(6, '0')}.png`);
  const shot = path.join(work, 'screenshot.png');
  await download.saveAs(shot);
  const onCanvas = await screenPixels({evaluate: (fn, arg) => desk.evaluate(fn, arg)});
  assert.equal(firstDifference(readPng(shot), onCanvas), null);
  assert.equal(await desk.evaluate(() => document.activeElement.id), 'view');
  await desk.close();
}

// With a key script in the address the keyboard and on-screen keys are
// ignored: the script's own Escape ends the show, not the one typed earlier.
async function scriptShutsOutKeyboard(engine, origin) {
  // Paced: the script's Escape comes some 2 s after frame 150.
  const tab = await engine.open(`${origin}/intro.html?keys=300:27`);
  try {
    await waitForFrame(tab, 150);
    await tab.press('Escape');
    await tab.click('#end');
    await tab.waitFor(() => document.body.dataset.exit === '0', undefined, 20000);
    const report = spawnSync(capture, ['--keys', '300:27'], {stdio: ['ignore', 'ignore', 'pipe']});
    const frames = Number(/(\d+) frames recorded/.exec(report.stderr.toString())[1]);
    assert.equal(await frameNow(tab), frames);
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// The Fullscreen button takes the stage (the picture and its keys) to
// fullscreen and back; the show keeps the keyboard.
async function fullscreenButton(engine, origin) {
  const tab = await engine.open(`${origin}/intro.html?start=1`);
  try {
    await waitForFrame(tab, 1);
    const which = () => tab.evaluate(() => {
      const element = document.fullscreenElement || document.webkitFullscreenElement;
      return element ? element.id : null;
    });
    await tab.click('#fullscreen');
    await tab.waitFor(() => (document.fullscreenElement || document.webkitFullscreenElement) != null);
    assert.equal(await which(), 'stage');
    assert.equal(await focused(tab), 'view', 'the show keeps the keyboard');
    await tab.click('#fullscreen');
    await tab.waitFor(() => (document.fullscreenElement || document.webkitFullscreenElement) == null);
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// A long key script runs and gives intro-capture's frame: 150,000 keys (an
// address of 1.2 MB) where the engine takes such an address, 100,000 (0.8 MB)
// in Firefox, which takes addresses up to 1 MB.
async function longKeyScript(engine, origin) {
  const count = engine.name === 'firefox' ? 100000 : 150000;
  const keys = Array.from({length: count}, (_, i) => `${150 + (i % 3000)}:${49 + ((i * 7) % 4)}`).join(',');
  const url = `${origin}/intro.html?keys=${keys}&freeze=700&pace=0`;
  console.log(`     ${count} keys, an address of ${url.length} bytes`);
  await frozenFrame(engine, url, {name: `keys-${count}`, keys, frame: 700});
}

// After one visit the page opens with its server stopped: the page and the
// folder's root, with a parameter from the wild, the still, and the show. The
// first visit asks for each file once: the service worker keeps what the
// page loaded (served as a plain static server serves files, cacheable).
async function offline(engine) {
  // (No problem watch put into the page for WebKit here: the worker takes
  // only this build's files, and a page with the watch in it is not.)
  const server = await serve(pageFolder, {cacheable: true});
  let stopped = false;
  const tab = await engine.open(`${server.origin}/`);
  try {
    await tab.waitFor(() => document.body.dataset.state === 'card');
    await tab.waitFor(() => navigator.serviceWorker.controller !== null, undefined, 30000);
    await tab.evaluate(() => {
      window.__cached = null;
      caches.keys().then((names) => caches.open(names[0]).then((cache) => cache.keys()).then((requests) => {
        window.__cached = {names, files: requests.map((r) => new URL(r.url).pathname).sort()};
      }));
    });
    const cached = await tab.waitFor(() => window.__cached);
    assert.equal(cached.names.length, 1);
    assert.deepEqual(cached.files, ['/', '/icon-512.png', '/icon.png', '/index.html', '/intro.html', '/intro.js',
      '/intro.wasm', '/manifest.webmanifest', '/still.png']);
    // (Chromium fetches the favicon for itself, outside the page's HTTP
    // cache, so the worker asks for icon.png again. WebKit's MiniBrowser
    // under automation has no HTTP cache its worker can read: there the
    // worker asks for what the page loaded a second time.)
    if (engine.name !== 'webkit') {
      const twice = server.requests.filter((p, i) => server.requests.indexOf(p) !== i &&
        !(engine.name === 'chromium' && p === '/icon.png'));
      assert.deepEqual(twice, [], `each file asked for once (${server.requests.join(' ')})`);
    }
    await server.close();
    stopped = true;
    for (const address of [`${server.origin}/intro.html?utm_source=x`, `${server.origin}/`]) {
      await tab.goto(address);
      await tab.waitFor(() => document.body.dataset.state === 'card');
      assert.ok(await tab.evaluate(() => document.getElementById('still').naturalWidth === 320), 'the still offline');
      await tab.click('#start');
      await tab.waitFor(() => Number(document.body.dataset.frame) >= 10);
    }
    await noProblems(tab);
  } finally {
    await tab.close();
    if (!stopped) await server.close();
  }
}

// In an <iframe>: the start card, the keyboard by a click, the end; fullscreen
// where the embedding page allows it.
async function inAnIframe(browser, origin) {
  const page = await browser.newPage();
  await page.setContent(`<!doctype html><p>An embedding page</p>
    <iframe id="show" src="${origin}/intro.html" width="800" height="450" allow="fullscreen"></iframe>
    <iframe id="strict" src="${origin}/intro.html" width="400" height="300"></iframe>`);
  const frame = page.frameLocator('#show');
  await frame.locator('body[data-state="card"]').waitFor();
  await frame.locator('#start').click();
  await frame.locator('body[data-state="running"]').waitFor();
  await page.click('p'); // the keyboard goes to the embedding page
  const inner = await (await page.$('#show')).contentFrame();
  await frame.locator('#picture').click();
  assert.equal(await inner.evaluate(() => document.hasFocus() && document.activeElement.id), 'view');
  await inner.waitForFunction(() => Number(document.body.dataset.frame) >= 140);
  await page.keyboard.press('Escape');
  await frame.locator('body[data-exit="0"]').waitFor({timeout: 20000});
  assert.ok(await frame.locator('#fullscreen').isVisible(), 'fullscreen where the page allows it');
  const strict = page.frameLocator('#strict');
  await strict.locator('body[data-state="card"]').waitFor();
  await strict.locator('#start').click();
  assert.ok(!(await strict.locator('#fullscreen').isVisible()), 'no fullscreen button where it is not allowed');
  await page.close();
}

// The tags that make a shared link's preview, the icons and the manifest.
async function sharingTags(browser, origin) {
  const page = await browser.newPage();
  await page.goto(`${origin}/`);
  const tags = await page.evaluate(() => {
    const meta = (key) => {
      const m = document.querySelector(`meta[property="${key}"], meta[name="${key}"]`);
      return m && m.content;
    };
    return {title: document.title, description: meta('description'), ogTitle: meta('og:title'),
      ogImage: meta('og:image'), card: meta('twitter:card'), twitterImage: meta('twitter:image'),
      icon: document.querySelector('link[rel="icon"]').getAttribute('href'),
      touch: document.querySelector('link[rel="apple-touch-icon"]').getAttribute('href'),
      manifest: document.querySelector('link[rel="manifest"]').getAttribute('href')};
  });
  assert.equal(tags.title, 'QEX intro');
  assert.match(tags.description, /silent/i);
  assert.equal(tags.ogTitle, 'QEX intro');
  assert.equal(tags.card, 'summary_large_image');
  for (const [file, size] of [[tags.ogImage, [960, 720]], [tags.twitterImage, [960, 720]], [tags.icon, [256, 256]],
    [tags.touch, [256, 256]]]) {
    const picture = readPng(path.join(pageFolder, file));
    assert.deepEqual([picture.width, picture.height], size, file);
  }
  const manifest = JSON.parse(fs.readFileSync(path.join(pageFolder, tags.manifest)));
  for (const icon of manifest.icons) {
    const picture = readPng(path.join(pageFolder, icon.src));
    assert.equal(`${picture.width}x${picture.height}`, icon.sizes, icon.src);
  }
  assert.equal(manifest.start_url, './intro.html');
  await page.close();
}

// scripts/web.sh says that a build without the page's public address gives
// shared links no preview picture (the tags name preview.png relative to the
// page), and serves the page.
async function previewNote() {
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
  const server = spawn(path.join(root, 'scripts/web.sh'), ['0'], {cwd: root, stdio: ['ignore', 'pipe', 'pipe']});
  let out = '', err = '';
  server.stdout.on('data', (data) => { out += data; });
  server.stderr.on('data', (data) => { err += data; });
  try {
    const deadline = Date.now() + 120000;
    while (!/The show: http:\/\/127\.0\.0\.1:\d+\//.test(out)) {
      if (server.exitCode !== null || Date.now() > deadline) throw new Error(`web.sh: ${out} ${err}`);
      await new Promise((done) => setTimeout(done, 100));
    }
    assert.match(err, /shared links get no preview picture .* -DINTRO_WEB_ADDRESS=https:\/\/example\.org\/intro\//);
  } finally {
    server.kill();
  }
}

function gzipped(file) {
  return zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
}

// ---- the run -----------------------------------------------------------------

const watch = engineName === 'webkit' ? PROBLEM_WATCH : '';
const server = await serve(pageFolder, {inject: watch});
const engine = await openEngine(engineName, work);
try {
  for (const c of FROZEN_FRAMES) {
    const keys = c.keys.length > 40 ? `${c.keys.slice(0, 40)}...` : c.keys;
    await check(`frozen frame: ${c.name} (keys '${keys}', frame ${c.frame})`,
      () => frozenFrame(engine, `${server.origin}/intro.html?keys=${c.keys}&freeze=${c.frame}&pace=0`, c));
  }
  await check('the test mode after # in the address: frozen frame', () => frozenFrame(engine,
    `${server.origin}/intro.html?utm_source=x#keys=150:'1'&freeze=420&pace=0`,
    {name: 'after-hash', keys: "150:'1'", frame: 420}));
  const single = pathToFileURL(singleFile).href;
  await check('the single file from file://: frozen frame', () => frozenFrame(engine,
    `${single}?keys=0:'4'&freeze=154&pace=0`, {name: 'single-file', keys: "0:'4'", frame: 154}));
  await check('the start card, keys, Pause, the buttons by keyboard, Escape, play again',
    () => startCardKeysAndPlayAgain(engine, server.origin));
  await check('the first screen: Start in view at phone sizes, the still as the show', () => firstScreen(engine, server.origin));
  await check('the picture at a desktop and a phone size', () => pictureSizes(engine, server.origin));
  await check('the picture\'s rows blended by the page at 1280 x 720', () => pictureRows(engine, server.origin));
  await check('a new part after # shows its moment', () => hashChange(engine, server.origin));
  await check('a long seek shows its progress, the buttons greyed', () => seekProgress(engine, server.origin));
  await check('keys typed during a long seek act in order on its frame', () => keysDuringSeek(engine, server.origin));
  await check('nothing moves while the show is held', () => layoutHolds(engine, server.origin));
  await check('bad addresses are refused on the page', () => refusedAddresses(engine, server.origin));
  await check('at=, the step buttons and the link to a moment', () => timeTravel(engine, server.origin));
  await check('a long key script in the address', () => longKeyScript(engine, server.origin));
  await check('a key script shuts out the keyboard', () => scriptShutsOutKeyboard(engine, server.origin));
  await check('the Fullscreen button', () => fullscreenButton(engine, server.origin));
  await check('the page opens offline after one visit', () => offline(engine));
  if (engineName === 'chromium') {
    const browser = engine.browser;
    await check('on-screen keys on a touch device', () => touchKeys(browser, server.origin));
    await check('the first screen on a touch device, in touch words', () => touchFirstScreen(browser, server.origin));
    await check('pixel densities, the whole multiple, double-click fullscreen, the screenshot',
      () => densitiesAndFullscreen(browser, server.origin));
    await check('the page in an iframe', () => inAnIframe(browser, server.origin));
    await check('preview tags, icons and the manifest', () => sharingTags(browser, server.origin));
    await check('web.sh says when shared links get no preview picture', previewNote);
    await check('the page is under 150 KB gzipped, the single file under 200 KB', async () => {
      const served = ['intro.html', 'intro.js', 'intro.wasm', 'still.png', 'icon.png', 'manifest.webmanifest',
        'service-worker.js'];
      const total = served.reduce((sum, name) => sum + gzipped(path.join(pageFolder, name)), 0);
      const one = gzipped(singleFile);
      console.log(`     the page as a visit loads it: ${total} bytes gzipped; the single file: ${one} bytes gzipped (${fs.statSync(singleFile).size} bytes)`);
      assert.ok(total < 150 * 1024, `${total} bytes`);
      assert.ok(one < 200 * 1024, `${one} bytes`);
    });
  }
  await check('only the page\'s files were asked for, none missing', async () => {
    const known = new Set(['/', '/intro.html', '/index.html', '/intro.js', '/intro.wasm', '/still.png', '/icon.png',
      '/icon-512.png', '/manifest.webmanifest', '/service-worker.js', '/favicon.ico']);
    assert.deepEqual([...new Set(server.requests.filter((p) => !known.has(p)))], []);
    assert.deepEqual([...new Set(server.failed.filter((p) => p !== '/favicon.ico'))], []);
  });
} finally {
  await engine.close();
  await server.close();
}
console.log(`${engineName}: ${passed} passed, ${failures.length} failed`);
if (failures.length) {
  process.exit(1);
}
