// The second intro on the page, in one browser engine: the page intro-make made
// (the intro inlined) and the project's page with the intro carried by its
// address after '#intro=' give intro-capture --intro's frozen frame pixel for
// pixel; a damaged link and one of another format version are refused on the
// page.
//
//   node tests/make/web_second.mjs ENGINE MADE_PAGE OWN_PAGE LINK_FILE CAPTURE WORK
//
// LINK_FILE holds what intro-make --link printed; CAPTURE runs intro-capture
// with the second intro. Both pages are opened from file://.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {ENGINES, engineInstalled, openEngine} from '../web/engines.mjs';
import {readPng, screenPixels, writePng} from '../web/harness.mjs';

const [engineName, ...paths] = process.argv.slice(2);
const [madePage, ownPage, linkFile, capture, work] = paths.map((p) => path.resolve(p));
if (!ENGINES.includes(engineName) || !work) {
  console.error('usage: web_second.mjs ENGINE MADE_PAGE OWN_PAGE LINK_FILE CAPTURE WORK');
  process.exit(2);
}
if (!engineInstalled(engineName)) {
  console.log(`SKIP: ${engineName} is not installed`);
  process.exit(77);
}
fs.mkdirSync(work, {recursive: true});
const FRAME = 350;
const link = fs.readFileSync(linkFile, 'utf8').trim();
const fragment = link.slice(link.indexOf('#') + 1);

const folder = path.join(work, 'capture');
fs.rmSync(folder, {recursive: true, force: true});
execFileSync(capture, ['--frames', String(FRAME), '--out', folder], {stdio: 'ignore'});
const expected = readPng(path.join(folder, `frame-${String(FRAME).padStart(6, '0')}.png`));

const engine = await openEngine(engineName, work);
let failed = 0;
async function check(name, fn) {
  try {
    await fn();
    console.log(`ok: ${name}`);
  } catch (error) {
    ++failed;
    console.log(`FAIL: ${name}: ${error.message}`);
  }
}
async function frozen(name, url) {
  const tab = await engine.open(url);
  try {
    await tab.waitFor(() => document.body.dataset.frozen === '1' || document.body.dataset.refused === '1');
    assert.equal(await tab.evaluate(() => document.getElementById('refused').hidden), true,
      await tab.evaluate(() => document.getElementById('refused').innerText));
    const actual = await screenPixels(tab);
    if (Buffer.compare(actual.rgba, expected.rgba) !== 0 || actual.width !== expected.width) {
      writePng(path.join(work, `${name}-actual.png`), actual);
      writePng(path.join(work, `${name}-expected.png`), expected);
      throw new Error(`frame ${FRAME} differs (pictures in ${work})`);
    }
  } finally {
    await tab.close();
  }
}
async function refused(url, message) {
  const tab = await engine.open(url);
  try {
    await tab.waitFor(() => document.body.dataset.refused === '1');
    assert.match(await tab.evaluate(() => document.getElementById('refused').innerText), message);
  } finally {
    await tab.close();
  }
}
try {
  const made = pathToFileURL(madePage).href;
  const own = pathToFileURL(ownPage).href;
  await check('the made page (the intro inlined): frozen frame',
    () => frozen('made', `${made}?freeze=${FRAME}&pace=0`));
  await check('the page with the intro in its address: frozen frame',
    () => frozen('link', `${own}?freeze=${FRAME}&pace=0#${fragment}`));
  const data = fragment.slice(fragment.indexOf('.') + 1);
  const damaged = data.slice(0, 40) + (data[40] === 'A' ? 'B' : 'A') + data.slice(41);
  await check('a damaged link is refused', () => refused(
    `${own}?freeze=${FRAME}&pace=0&case=damaged#intro=1.${damaged}`, /intro/));
  await check('a link of another format version is refused', () => refused(
    `${own}?freeze=${FRAME}&pace=0&case=version#intro=2.${data}`, /format version this page does not know/));
} finally {
  await engine.close();
}
console.log(`${engineName}: ${failed} failed`);
process.exit(failed ? 1 : 0);
