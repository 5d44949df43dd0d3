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
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import zlib from 'node:zlib';
import {ENGINES, PROBLEM_WATCH, engineInstalled, openEngine} from './engines.mjs';
import {readPng, serve, writePng} from './harness.mjs';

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
async function check(name, fn) {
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

// The emulated screen (#screen) as RGBA, carried as base64.
async function screenPixels(tab) {
  const shot = await tab.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 32768) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
    }
    return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
  });
  return {width: shot.width, height: shot.height, rgba: Buffer.from(shot.rgba, 'base64')};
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

// The start card, then the keys, Pause and the page's buttons by keyboard,
// a click giving the keyboard back, Escape, "Play again" and Tab.
async function startCardKeysAndPlayAgain(engine, origin) {
  // The parameters that sites add to a shared link change nothing.
  const tab = await engine.open(`${origin}/intro.html?fbclid=IwAR0abc&utm_source=twitter`,
    {width: 1366, height: 657});
  try {
    await tab.waitFor(() => document.body.dataset.state === 'card');
    assert.ok(await tab.evaluate(() => document.getElementById('start').getBoundingClientRect().bottom <= innerHeight),
      'Start shows without scrolling in a 1366 x 657 window');
    const card = await tab.evaluate(() => ({
      title: document.getElementById('card-title').textContent,
      still: document.getElementById('still').naturalWidth,
      text: document.getElementById('card').innerText,
      start: document.getElementById('start').textContent,
      frame: document.body.dataset.frame ?? null,
    }));
    assert.equal(card.title, 'QEX intro');
    assert.equal(card.still, 320, 'the still is loaded');
    for (const words of [/silent/, /faster or slower/, /next message/, /detail level/, /Pause/,
      /Any other key\s*ends the show/]) {
      assert.match(card.text, words);
    }
    assert.equal(card.start, 'Start');
    assert.equal(card.frame, null, 'nothing runs before Start');
    assert.equal(await focused(tab), 'start');
    // Enter starts the show: the text screen, the keyboard with the show.
    await tab.press('Enter');
    await tab.waitFor(() => document.body.dataset.state === 'running');
    assert.equal(await focused(tab), 'view', 'the show has the keyboard');
    assert.equal(await tab.evaluate(() => document.getElementById('legend').offsetHeight > 0), true,
      'the key legend shows beside the picture');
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
    // Pause holds the show, in plain words; F10 steps one frame.
    await tab.press('Pause');
    await tab.waitFor(() => document.body.dataset.paused === '1');
    assert.match(await tab.evaluate(() => document.getElementById('paused').innerText), /^Paused\./);
    const held = await settled(tab);
    await tab.press('F10');
    await waitForFrame(tab, held + 1);
    assert.equal(await settled(tab), held + 1, 'F10 steps one frame');
    // While the show is held, Tab leads to the page's buttons; Enter on
    // Pause lets the show go on.
    for (let i = 0; i < 6 && (await focused(tab)) !== 'pause'; ++i) {
      await tab.press('Tab');
    }
    assert.equal(await focused(tab), 'pause', 'Tab reaches the Pause button');
    assert.equal(await tab.evaluate(() => document.body.dataset.paused), '1', 'Tab did not end the pause');
    await tab.press('Enter');
    await tab.waitFor(() => document.body.dataset.paused === '0');
    assert.equal(await tab.evaluate(() => document.body.dataset.keyboard), 'elsewhere');
    assert.match(await tab.evaluate(() => document.getElementById('focus-note').textContent), /click or tap the picture/);
    // A click anywhere on the stage but a button gives the show the keyboard.
    await tab.click('#legend');
    await tab.waitFor(() => document.activeElement.id === 'view');
    await advance(tab, 5);
    // Escape ends the show after its fade; the page says so.
    await tab.press('Escape');
    await tab.waitFor(() => document.body.dataset.exit === '0', undefined, 20000);
    assert.equal(await tab.evaluate(() => document.getElementById('ended-text').textContent), 'The show has ended.');
    assert.equal(await focused(tab), 'again', '"Play again" has the keyboard');
    // "Play again" by keyboard: the hint screen anew, from power-on.
    await tab.press('Enter');
    await tab.waitFor(() => document.body.dataset.exit === undefined);
    await tab.waitFor(() => Number(document.body.dataset.frame) < 60);
    assert.deepEqual(await tab.evaluate(() => [document.getElementById('screen').width,
      document.getElementById('screen').height, document.activeElement.id]), [720, 400, 'view'],
    'the text screen again, the show focused');
    // Tab (code 9) keeps the focus and, outside the show's commands, ends
    // this second run.
    await tab.press('Tab');
    assert.equal(await focused(tab), 'view', 'Tab moves no focus while the show runs');
    await tab.waitFor(() => document.body.dataset.exit === '0', undefined, 20000);
    await noProblems(tab);
  } finally {
    await tab.close();
  }
}

// The largest whole multiple of `screen` (w, h) within `size`, each
// direction on its own: what #picture holds before the browser scales it.
function wholeMultiple(screen, size) {
  return [0, 1].map((i) => Math.max(1, Math.floor(Math.round(size[i]) / screen[i])) * screen[i]);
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
      assert.deepEqual(place.canvas, wholeMultiple(place.screen, [place.picture.w, place.picture.h]),
        `${where}: drawn at the largest whole multiple of the screen`);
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

// Bad values of the page's own parameters are refused with a message on the
// page, and the show never starts.
async function refusedAddresses(engine, origin) {
  const cases = [
    ['freeze=abc', /freeze 'abc'/],
    ['freeze=0&utm_source=x', /freeze '0'/],
    ['keys=10:300', /keys '10:300'/],
    ['keys=10:49&freeze=x', /freeze 'x'/],
    ['pace=2', /pace '2'/],
    ['speed=0', /speed '0'/],
    ['start=yes', /start 'yes'/],
    ['at=0', /at '0'/],
    ['freeze=5&freeze=6', /freeze is given twice/],
    ['freeze=5#freeze=6', /freeze is given twice/],
  ];
  for (const [query, message] of cases) {
    const tab = await engine.open(`${origin}/intro.html?${query}`);
    try {
      await tab.waitFor(() => document.body.dataset.refused === '1');
      assert.match(await tab.evaluate(() => document.getElementById('refused').innerText), message, query);
      assert.equal(await tab.evaluate(() => document.getElementById('plain').getAttribute('href')), '/intro.html');
      assert.equal(await tab.evaluate(() => [document.body.dataset.frame, document.getElementById('card').hidden].join()),
        ',true', `${query}: no frame, no start card`);
      await noProblems(tab);
    } finally {
      await tab.close();
    }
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
  await page.tap('#still'); // a tap on the card starts the show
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
    assert.deepEqual(box.canvas, wholeMultiple(box.screen, [box.w, box.h]),
      'drawn at the largest whole multiple in device pixels');
    // (CSS positions are kept in 1/64 px: within that of a whole device pixel.)
    assert.ok(Math.abs(box.x - Math.round(box.x)) <= ratio / 64 && Math.abs(box.y - Math.round(box.y)) <= ratio / 64,
      `placed on whole device pixels: ${box.x}, ${box.y}`);
    assert.equal(box.background, 'rgb(0, 0, 0)');
    await context.close();
  }
  // Sharp: at 1280 x 720 (960 x 720) mode 13h is drawn three times over by
  // nearest neighbour, every pixel of #picture the screen's; the browser then
  // scales it only upright, by 1.2.
  const sharp = await browser.newContext({viewport: {width: 1280, height: 720}});
  const page = await sharp.newPage();
  await page.goto(`${origin}/intro.html?keys=&freeze=400&pace=0`);
  await page.waitForSelector('body[data-frozen="1"]');
  const pixels = await page.evaluate(() => {
    const grab = (canvas) => Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
    const picture = document.getElementById('picture'), screen = document.getElementById('screen');
    const r = picture.getBoundingClientRect();
    return {picture: {width: picture.width, height: picture.height, rgba: grab(picture)},
      screen: {width: screen.width, height: screen.height, rgba: grab(screen)}, shown: [r.width, r.height],
      rendering: getComputedStyle(picture).imageRendering};
  });
  assert.deepEqual(pixels.shown, [960, 720]);
  assert.deepEqual([pixels.picture.width, pixels.picture.height], [960, 600]);
  assert.equal(pixels.rendering, 'auto', 'the browser scales the rest of the way smoothly');
  const nearest = {width: 960, height: 600, rgba: new Uint8Array(960 * 600 * 4)};
  for (let y = 0; y < 600; ++y) {
    for (let x = 0; x < 960; ++x) {
      for (let k = 0; k < 4; ++k) {
        nearest.rgba[(y * 960 + x) * 4 + k] = pixels.screen.rgba[(Math.floor(y / 3) * 320 + Math.floor(x / 3)) * 4 + k];
      }
    }
  }
  assert.equal(firstDifference(nearest, pixels.picture), null, 'the screen three times over, nearest neighbour');
  await sharp.close();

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
// folder's root, with a parameter from the wild, the still, and the show.
async function offline(engine) {
  const server = await serve(pageFolder, {inject: engine.name === 'webkit' ? PROBLEM_WATCH : ''});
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
  await check('the picture at a desktop and a phone size', () => pictureSizes(engine, server.origin));
  await check('bad addresses are refused on the page', () => refusedAddresses(engine, server.origin));
  await check('at=, the step buttons and the link to a moment', () => timeTravel(engine, server.origin));
  await check('a long key script in the address', () => longKeyScript(engine, server.origin));
  await check('a key script shuts out the keyboard', () => scriptShutsOutKeyboard(engine, server.origin));
  await check('the Fullscreen button', () => fullscreenButton(engine, server.origin));
  await check('the page opens offline after one visit', () => offline(engine));
  if (engineName === 'chromium') {
    const browser = engine.browser;
    await check('on-screen keys on a touch device', () => touchKeys(browser, server.origin));
    await check('pixel densities, the whole multiple, double-click fullscreen, the screenshot',
      () => densitiesAndFullscreen(browser, server.origin));
    await check('the page in an iframe', () => inAnIframe(browser, server.origin));
    await check('preview tags, icons and the manifest', () => sharingTags(browser, server.origin));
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
