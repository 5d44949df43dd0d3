// What a seek costs in the web page (headless Chromium): the page opened at
// the last frame of a whole pass (at=4758 with the pass's Escape) and at
// frame 12,000 of the random-key run of bench/random-12000.keys (at=12000),
// then step back (F9) and forward (F10) from there. Each figure is the page's
// own (data-seek-ms: from the key, or the start, to the frame reached, before
// it is drawn), the median of RUNS.
//
//   bench/web-seek.sh [RUNS]     (builds the page first)
//   node bench/web-seek.mjs PAGE_FOLDER [RUNS]
import fs from 'node:fs';
import path from 'node:path';
import {launch, serve} from '../tests/web/harness.mjs';

const [folder, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 9);
if (!folder || !(runs > 0)) {
  console.error('usage: web-seek.mjs PAGE_FOLDER [RUNS]');
  process.exit(2);
}
const randomKeys = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname),
  'random-12000.keys'), 'utf8').trim();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function seekMs(page, frame) {
  await page.waitForFunction((n) => document.body.dataset.seekFrame === String(n), frame,
    {timeout: 60000});
  return Number(await page.getAttribute('body', 'data-seek-ms'));
}

async function measure(browser, server, name, query, frame) {
  const opening = [], back = [], forward = [];
  const page = await browser.newPage();
  for (let run = 0; run < runs; ++run) {
    await page.goto(`${server.origin}/intro.html?${query}&start=1`);
    opening.push(await seekMs(page, frame));
  }
  // Steps from there, keys pressed one at a time, as a person does.
  for (let run = 0; run < runs; ++run) {
    await page.keyboard.press('F9');
    back.push(await seekMs(page, frame - 1));
    await page.keyboard.press('F10');
    forward.push(await seekMs(page, frame));
  }
  await page.close();
  const f = (v) => v.toFixed(1);
  console.log(`${name}: open at frame ${frame} ${f(median(opening))} ms, step back ` +
    `${f(median(back))} ms, step forward ${f(median(forward))} ms (medians of ${runs})`);
}

const server = await serve(path.resolve(folder));
const browser = await launch();
try {
  console.log(`Chromium ${browser.version()}`);
  await measure(browser, server, 'whole pass', 'keys=4694:27&at=4758', 4758);
  await measure(browser, server, 'random-key run', `keys=${randomKeys}&at=12000`, 12000);
} finally {
  await browser.close();
  await server.close();
}
