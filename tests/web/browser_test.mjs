// The web page in headless Chromium: frozen frames pixel for pixel against
// intro-capture, keys from the keyboard, the end and "play again", refused
// addresses, and a page that loads nothing from elsewhere and logs no error.
//
//   node tests/web/browser_test.mjs PAGE_FOLDER INTRO_CAPTURE WORK_FOLDER
//
// PAGE_FOLDER holds intro.html, intro.js and intro.wasm; on a mismatch the
// expected and actual pictures are written to WORK_FOLDER.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {launch, readPng, serve, writePng} from './harness.mjs';

const [pageFolder, capture, work] = process.argv.slice(2).map((p) => path.resolve(p));
if (!pageFolder || !capture || !work) {
  console.error('usage: browser_test.mjs PAGE_FOLDER INTRO_CAPTURE WORK_FOLDER');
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
function check(name, fn) {
  return fn().then(
    () => console.log(`ok   ${name}`),
    (error) => {
      console.log(`FAIL ${name}: ${error.message}`);
      failures.push(name);
    });
}

// Watches a page: console errors, uncaught exceptions and requests that leave
// the served folder.
function watch(page, origin) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(origin + '/') && !url.startsWith('data:')) {
      problems.push(`request outside the served folder: ${url}`);
    }
  });
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return problems;
}

function expectedFrame(keys, frame, folder) {
  fs.rmSync(folder, {recursive: true, force: true});
  const args = ['--frames', String(frame), '--out', folder];
  if (keys) args.push('--keys', keys);
  execFileSync(capture, args, {stdio: ['ignore', 'ignore', 'inherit']});
  return readPng(path.join(folder, `frame-${String(frame).padStart(6, '0')}.png`));
}

async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return {width: data.width, height: data.height, rgba: Array.from(data.data)};
  });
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

async function frozenFrame(browser, server, {name, keys, frame}) {
  const page = await browser.newPage();
  const problems = watch(page, server.origin);
  await page.goto(`${server.origin}/intro.html?keys=${keys}&freeze=${frame}&pace=0`);
  await page.waitForSelector('body[data-frozen="1"]', {timeout: 60000});
  assert.equal(await page.getAttribute('body', 'data-frame'), String(frame));
  const actual = await canvasPixels(page);
  await page.close();
  const expected = expectedFrame(keys, frame, path.join(work, `capture-${name}`));
  const difference = firstDifference(expected, actual);
  if (difference) {
    writePng(path.join(work, `${name}-expected.png`), expected);
    writePng(path.join(work, `${name}-actual.png`),
      {width: actual.width, height: actual.height, rgba: Uint8Array.from(actual.rgba)});
    throw new Error(`frame ${frame}: ${difference} (pictures in ${work}/${name}-*.png)`);
  }
  assert.deepEqual(problems, []);
}

// A digest of the picture's rows above and below the window, which only the
// DAC changes once the picture is drawn.
async function pictureDigest(page) {
  return page.evaluate(() => {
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

async function frameNow(page) {
  return Number(await page.getAttribute('body', 'data-frame'));
}

async function waitForFrame(page, frame) {
  await page.waitForFunction((n) => Number(document.body.dataset.frame) >= n, frame, {timeout: 60000});
}

// Waits until the picture's colours differ from `digest` (the DAC moved).
async function waitForColoursToMove(page, digest, message) {
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    if ((await pictureDigest(page)) !== digest) return;
    await page.waitForTimeout(50);
  }
  throw new Error(message);
}

// Waits until the canvas shows a frame `count` frames after the one it shows now.
async function advance(page, count) {
  await waitForFrame(page, (await frameNow(page)) + count);
}

async function keysAndPlayAgain(browser, server) {
  const page = await browser.newPage();
  const problems = watch(page, server.origin);
  await page.goto(`${server.origin}/intro.html`);
  await page.waitForFunction(() => document.body.dataset.frame !== undefined);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen',
    'the canvas has the focus when the page opens');
  // The frame loop has begun (64 frames of hint fade, 64 of fade-in) and the
  // colour cycle glides: the picture's colours change.
  await waitForFrame(page, 140);
  const before = await pictureDigest(page);
  await waitForColoursToMove(page, before, 'the colour cycle moves the colours');
  // Space, Enter, + and - reach the show; none scrolls or moves the focus
  // (Tab, which ends the show, comes last).
  for (const key of ['Space', 'Enter', '+', '-']) {
    await page.keyboard.press(key);
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  assert.equal(await page.getAttribute('body', 'data-exit'), null, 'none of them ends the show');
  // "1": detail level 0, the colour cycle stops.
  await page.keyboard.press('1');
  await advance(page, 20);
  const stopped = await pictureDigest(page);
  await advance(page, 200);
  assert.equal(await pictureDigest(page), stopped, '"1" stops the colour cycle');
  // "4" resumes it.
  await page.keyboard.press('4');
  await waitForColoursToMove(page, stopped, '"4" resumes the colour cycle');
  // Pause holds the show, F10 steps one frame, Pause lets it go on.
  await page.keyboard.press('Pause');
  await page.waitForSelector('body[data-paused="1"]');
  await page.waitForTimeout(200); // the frame reached is drawn
  const held = await frameNow(page);
  await page.waitForTimeout(300);
  assert.equal(await frameNow(page), held, 'Pause holds the show');
  await page.keyboard.press('F10');
  await waitForFrame(page, held + 1);
  await page.waitForTimeout(100);
  assert.equal(await frameNow(page), held + 1, 'F10 steps one frame');
  // The screenshot button saves the frame on screen, named by its number.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
  assert.equal(download.suggestedFilename(), `intro-${String(held + 1).padStart(6, '0')}.png`);
  const shot = path.join(work, 'screenshot.png');
  await download.saveAs(shot);
  const onCanvas = await canvasPixels(page);
  assert.equal(firstDifference(readPng(shot), {...onCanvas, rgba: Uint8Array.from(onCanvas.rgba)}), null);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.keyboard.press('Pause');
  await page.waitForSelector('body[data-paused="0"]');
  await advance(page, 5);
  // Escape ends the show after its fade; the page says so.
  await page.keyboard.press('Escape');
  await page.waitForSelector('body[data-exit="0"]', {timeout: 20000});
  assert.match(await page.textContent('#ended'), /exit code 0/);
  // "play again": the hint screen anew, from power-on.
  await page.click('#again');
  await page.waitForFunction(() => document.body.dataset.exit === undefined);
  await page.waitForFunction(() => Number(document.body.dataset.frame) < 60);
  const canvas = await page.evaluate(() => [document.getElementById('screen').width,
    document.getElementById('screen').height, document.activeElement.id]);
  assert.deepEqual(canvas, [720, 400, 'screen'], 'the text screen again, the canvas focused');
  // Tab (code 9) keeps the focus on the canvas and, outside the show's
  // commands, ends this second run.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab moves no focus');
  await page.waitForSelector('body[data-exit="0"]', {timeout: 20000});
  await page.close();
  assert.deepEqual(problems, []);
}

// A touch device: the on-screen keys show and type the show's codes without
// taking the focus; the fullscreen button and a double-click toggle fullscreen.
async function touchKeysAndFullscreen(browser, server) {
  const context = await browser.newContext({viewport: {width: 400, height: 700}, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  const problems = watch(page, server.origin);
  await page.goto(`${server.origin}/intro.html`);
  assert.ok(await page.isVisible('#keys'), 'the on-screen keys show on a touch device');
  await waitForFrame(page, 140);
  await page.tap('#keys button[data-code="49"]'); // "1"
  await advance(page, 20);
  const stopped = await pictureDigest(page);
  await advance(page, 200);
  assert.equal(await pictureDigest(page), stopped, 'the on-screen "1" stops the colour cycle');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.tap('#keys button[data-code="27"]'); // "end"
  await page.waitForSelector('body[data-exit="0"]', {timeout: 20000});
  await page.close();
  await context.close();
  assert.deepEqual(problems, []);

  // 4:3, sharp, on whole device pixels: a whole multiple of 320 x 240 where
  // one fits, else the largest 4:3 fit.
  for (const [width, height, ratio, expected] of [
    [1100, 800, 1, [960, 720]], [1100, 800, 2, [1920, 1440]], [300, 300, 1, [300, 225]]]) {
    const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: ratio});
    const sized = await context.newPage();
    await sized.goto(`${server.origin}/intro.html`);
    await sized.waitForFunction(() => document.getElementById('screen').style.width !== '');
    const box = await sized.evaluate(() => {
      const canvas = document.getElementById('screen');
      const r = canvas.getBoundingClientRect();
      return {x: r.x * devicePixelRatio, y: r.y * devicePixelRatio, w: r.width * devicePixelRatio,
        h: r.height * devicePixelRatio, rendering: getComputedStyle(canvas).imageRendering,
        background: getComputedStyle(document.body).backgroundColor};
    });
    assert.deepEqual([box.w, box.h], expected, `${width} x ${height} at ${ratio}`);
    assert.ok(Number.isInteger(box.x) && Number.isInteger(box.y), `placed at ${box.x}, ${box.y}`);
    assert.equal(box.rendering, 'pixelated');
    assert.equal(box.background, 'rgb(0, 0, 0)');
    await context.close();
  }

  const desk = await browser.newPage();
  await desk.goto(`${server.origin}/intro.html`);
  assert.ok(!(await desk.isVisible('#keys')), 'no on-screen keys with a mouse');
  const fullscreen = () => desk.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
  await desk.dblclick('#screen');
  await desk.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullscreen(), 'stage', 'a double-click enters fullscreen');
  await desk.dblclick('#screen');
  await desk.waitForFunction(() => document.fullscreenElement === null);
  await desk.click('#fullscreen');
  await desk.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullscreen(), 'stage', 'the button enters fullscreen');
  assert.equal(await desk.evaluate(() => document.activeElement.id), 'screen', 'the canvas keeps the focus');
  await desk.close();
}

// With a key script in the address the keyboard and on-screen keys are ignored:
// the script's own Escape ends the show, not the one typed earlier.
async function scriptShutsOutKeyboard(browser, server) {
  const page = await browser.newPage();
  await page.goto(`${server.origin}/intro.html?keys=300:27&pace=0`);
  await waitForFrame(page, 150);
  await page.keyboard.press('Escape');
  await page.click('#keys button[data-code="27"]', {force: true}).catch(() => {});
  await page.waitForSelector('body[data-exit="0"]', {timeout: 20000});
  // As many frames as intro-capture records for the same script.
  const report = spawnSync(capture, ['--keys', '300:27'], {stdio: ['ignore', 'ignore', 'pipe']});
  const frames = Number(/(\d+) frames recorded/.exec(report.stderr.toString())[1]);
  assert.equal(await frameNow(page), frames);
  await page.close();
}

// Bad values are refused with a message on the page and the show never starts.
async function refusedAddresses(browser, server) {
  const cases = [
    ['freeze=abc', /freeze 'abc'/],
    ['freeze=0', /freeze '0'/],
    ['keys=10:300', /keys '10:300'/],
    ['keys=10:49&freeze=x', /freeze 'x'/],
    ['pace=2', /pace '2'/],
    ['tempo=1', /unknown parameter 'tempo'/],
    ['speed=0', /speed '0'/],
    ['freeze=5&freeze=6', /freeze is given twice/],
  ];
  const page = await browser.newPage();
  for (const [query, message] of cases) {
    await page.goto(`${server.origin}/intro.html?${query}`);
    await page.waitForSelector('body[data-refused="1"]');
    assert.match(await page.textContent('#refused'), message, query);
    await page.waitForTimeout(100);
    assert.equal(await page.getAttribute('body', 'data-frame'), null, `${query}: no frame shown`);
  }
  await page.close();
}

const server = await serve(pageFolder);
const browser = await launch();
try {
  for (const c of FROZEN_FRAMES) {
    const keys = c.keys.length > 40 ? `${c.keys.slice(0, 40)}...` : c.keys;
    await check(`frozen frame: ${c.name} (keys '${keys}', frame ${c.frame})`,
      () => frozenFrame(browser, server, c));
  }
  await check('keys reach the show, Pause holds it, Escape ends it, play again starts anew',
    () => keysAndPlayAgain(browser, server));
  await check('on-screen keys on a touch device, where the picture goes, fullscreen', () => touchKeysAndFullscreen(browser, server));
  await check('a key script shuts out the keyboard', () => scriptShutsOutKeyboard(browser, server));
  await check('bad addresses are refused on the page', () => refusedAddresses(browser, server));
  await check('the page is under 150 KB gzipped', async () => {
    let total = 0;
    for (const name of ['intro.html', 'intro.js', 'intro.wasm']) {
      total += zlib.gzipSync(fs.readFileSync(path.join(pageFolder, name)), {level: 9}).length;
    }
    console.log(`     ${total} bytes gzipped`);
    assert.ok(total < 150 * 1024, `${total} bytes`);
  });
  await check('only the served folder was asked for', async () => {
    const outside = server.requests.filter((p) => !['/intro.html', '/intro.js', '/intro.wasm'].includes(p));
    assert.deepEqual([...new Set(outside)], []);
  });
} finally {
  await browser.close();
  await server.close();
}
if (failures.length) {
  console.log(`${failures.length} failed`);
  process.exit(1);
}
