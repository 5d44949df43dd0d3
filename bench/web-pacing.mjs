// Pacing of the web page in headless Chromium: presents per second (frames the
// show hands to the page), the spread of their intervals, canvas draws per
// second (animation frames that drew a new frame), and the CPU the tab takes,
// at detail level 3 (paced by the retrace grid) and level 1 (unpaced). Each
// level is measured over a whole window of SECONDS (default 30) once the frame
// loop runs.
//
//   bench/web-pacing.sh [SECONDS [QUERY]]     (builds the page first)
//   node bench/web-pacing.mjs PAGE_FOLDER [SECONDS [QUERY]]
// QUERY is added to the page's address, for example speed=max.
import fs from 'node:fs';
import {launch, serve} from '../tests/web/harness.mjs';

const [folder, secondsArg, query] = process.argv.slice(2);
const seconds = Number(secondsArg || 30);
if (!folder || !(seconds > 0)) {
  console.error('usage: web-pacing.mjs PAGE_FOLDER [SECONDS [QUERY]]');
  process.exit(2);
}

// CPU seconds (user + system) of the descendants of a process (Chromium's
// processes, started by this one).
function treeCpuSeconds(rootPid) {
  const children = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / 100);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(entry));
  }
  let total = -(cpu.get(rootPid) || 0);
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += cpu.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

function spread(times) {
  const gaps = [];
  for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
  if (!gaps.length) return 'no intervals';
  const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
  const sd = Math.sqrt(gaps.reduce((a, g) => a + (g - mean) * (g - mean), 0) / gaps.length);
  gaps.sort((a, b) => a - b);
  const at = (q) => gaps[Math.floor(q * (gaps.length - 1))];
  const f = (v) => v.toFixed(3);
  return `mean ${f(mean)} sd ${f(sd)} min ${f(gaps[0])} p1 ${f(at(0.01))} p50 ${f(at(0.5))} ` +
    `p99 ${f(at(0.99))} max ${f(gaps[gaps.length - 1])} ms`;
}

async function measure(page, cdp, browserPid, label) {
  const metric = async () => {
    const {metrics} = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  await page.evaluate(() => {
    window.benchPresents = [];
    window.benchDraws = [];
    window.benchFrameStart = Number(document.body.dataset.frame);
  });
  const task0 = await metric();
  const cpu0 = treeCpuSeconds(browserPid);
  const wall0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const wall = (Date.now() - wall0) / 1000;
  const task = (await metric()) - task0;
  const cpu = treeCpuSeconds(browserPid) - cpu0;
  const {presents, draws, frames} = await page.evaluate(() => ({
    presents: window.benchPresents,
    draws: window.benchDraws,
    frames: Number(document.body.dataset.frame) - window.benchFrameStart,
  }));
  console.log(`${label}, ${wall.toFixed(1)} s:`);
  console.log(`  show frames: ${frames} (${(frames / wall).toFixed(1)} per second)`);
  console.log(`  presents: ${presents.length} (${(presents.length / wall).toFixed(3)} per second)`);
  console.log(`  present interval: ${spread(presents)}`);
  console.log(`  canvas draws: ${draws.length} (${(draws.length / wall).toFixed(2)} per second)`);
  console.log(`  tab main thread busy: ${(100 * task / wall).toFixed(1)} %; ` +
    `all of chromium: ${(100 * cpu / wall).toFixed(1)} % of one core`);
}

const server = await serve(folder);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.addInitScript(() => {
    // Counts the calls of page.js's pageBridge.present and pageDraw once intro.js
    // has defined them.
    window.addEventListener('DOMContentLoaded', () => {
      const wait = setInterval(() => {
        if (typeof window.pageBridge !== 'object') return;
        clearInterval(wait);
        const present = window.pageBridge.present;
        window.pageBridge.present = function () {
          if (window.benchPresents) window.benchPresents.push(performance.now());
          return present.apply(this, arguments);
        };
        const draw = window.pageDraw;
        window.pageDraw = function () {
          if (window.benchDraws && window.page.frame) window.benchDraws.push(performance.now());
          return draw.apply(this, arguments);
        };
      }, 1);
    });
  });
  await page.goto(`${server.origin}/intro.html?start=1${query ? '&' + query : ''}`);
  await page.waitForFunction(() => Number(document.body.dataset.frame) >= 200, null, {timeout: 60000});
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const pid = process.pid;
  await measure(page, cdp, pid, 'detail level 3 (paced by the retrace grid)');
  await page.keyboard.press('2');
  await measure(page, cdp, pid, 'detail level 1 (unpaced)');
} finally {
  await browser.close();
  await server.close();
}
