// The three browser engines behind one small interface, so that the same
// tests run in each: Chromium (Debian's chromium, driven by playwright-core),
// Firefox (Debian's firefox-esr, puppeteer-core over WebDriver BiDi) and WebKit
// (Debian's MiniBrowser of libwebkit2gtk-4.1-0 with --automation under an Xvfb
// of our own, driven through Debian's WebKitWebDriver by selenium-webdriver).
// Nothing is downloaded: each engine is the one the Debian package installs.
//
//   const engine = await openEngine('firefox', workFolder);
//   const tab = await engine.open(url, {width: 1280, height: 720});
//   await tab.waitFor(() => document.body.dataset.state === 'card');
//   await tab.press('Enter'); await tab.click('#again');
//   tab.problems()  // console errors and uncaught exceptions so far
//
// Functions given to evaluate and waitFor run in the page: they take one
// JSON argument and return JSON.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import {launch} from './harness.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const FIREFOX = '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Whether the engine is installed here (Debian packages in scripts/packages.txt).
export function engineInstalled(name) {
  if (name === 'chromium') return true; // launch() names what is missing
  if (name === 'firefox') return fs.existsSync(FIREFOX);
  return fs.existsSync(WEBKIT_DRIVER) && fs.existsSync(MINIBROWSER);
}

// What a page reports of itself when the engine's driver cannot listen to its
// console (WebKitWebDriver speaks classic WebDriver only): the test server
// puts this first into every HTML page it serves to that engine.
export const PROBLEM_WATCH = `<script>(function () {
  var problems = window.__problems = [];
  var error = console.error;
  console.error = function () {
    problems.push('console error: ' + Array.prototype.join.call(arguments, ' '));
    return error.apply(console, arguments);
  };
  addEventListener('error', function (e) { problems.push('uncaught: ' + e.message); });
  addEventListener('unhandledrejection', function (e) { problems.push('uncaught: ' + e.reason); });
})();</script>`;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function poll(check, timeout, what) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await sleep(50);
  }
}

function describe(fn, arg) {
  return `${fn.toString().replace(/\s+/g, ' ').slice(0, 120)}${arg === undefined ? '' : ` (${JSON.stringify(arg).slice(0, 40)})`}`;
}

// The common part: waitFor by polling evaluate, where the engine's own wait
// is not used.
class Tab {
  async waitFor(fn, arg, timeout = 60000) {
    return poll(() => this.evaluate(fn, arg), timeout, describe(fn, arg));
  }
}

// ---- Chromium: playwright-core ----------------------------------------------

class ChromiumTab extends Tab {
  constructor(context, page) {
    super();
    this.context = context;
    this.page = page;
    this.seen = [];
    page.on('console', (message) => {
      if (message.type() === 'error') this.seen.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.seen.push(`uncaught: ${error.message}`));
  }
  goto(url) { return this.page.goto(url); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  async waitFor(fn, arg, timeout = 60000) {
    const handle = await this.page.waitForFunction(fn, arg, {timeout, polling: 50});
    return handle.jsonValue();
  }
  press(key) { return this.page.keyboard.press(key); }
  click(selector) { return this.page.click(selector); }
  async problems() { return this.seen.slice(); }
  async close() { await this.context.close(); }
}

async function openChromium() {
  const browser = await launch();
  return {
    name: 'chromium',
    browser,
    async open(url, {width = 1280, height = 720, ratio = 1} = {}) {
      const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: ratio});
      const tab = new ChromiumTab(context, await context.newPage());
      await tab.goto(url);
      return tab;
    },
    close: () => browser.close(),
  };
}

// ---- Firefox: puppeteer-core over WebDriver BiDi ------------------------------

class FirefoxTab extends Tab {
  constructor(page) {
    super();
    this.page = page;
    this.seen = [];
    page.on('console', (message) => {
      if (message.type() === 'error') this.seen.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.seen.push(`uncaught: ${error.message}`));
  }
  goto(url) { return this.page.goto(url); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  // A key, or modifiers and a key as playwright writes them ('Shift+Tab').
  async press(key) {
    const keys = key.split(/\+(?=.)/).map((k) => (k === 'Space' ? ' ' : k));
    const last = keys.pop();
    for (const modifier of keys) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(last);
    for (const modifier of keys.reverse()) await this.page.keyboard.up(modifier);
  }
  click(selector) { return this.page.click(selector); }
  async problems() { return this.seen.slice(); }
  close() { return this.page.close(); }
}

async function openFirefox(work) {
  const {default: puppeteer} = await import('puppeteer-core');
  const profile = path.join(work, 'firefox-profile');
  fs.rmSync(profile, {recursive: true, force: true});
  fs.mkdirSync(profile, {recursive: true});
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: FIREFOX, headless: true, protocol: 'webDriverBiDi',
    userDataDir: profile,
    extraPrefsFirefox: {'dom.disable_open_during_load': false, 'browser.download.useDownloadDir': true},
  });
  return {
    name: 'firefox',
    browser,
    async open(url, {width = 1280, height = 720, ratio = 1} = {}) {
      const page = await browser.newPage();
      await page.setViewport({width, height, deviceScaleFactor: ratio});
      const tab = new FirefoxTab(page);
      await tab.goto(url);
      return tab;
    },
    close: () => browser.close(),
  };
}

// ---- WebKit: WebKitWebDriver and MiniBrowser, selenium-webdriver ------------

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An Xvfb of our own on a display it picks itself (-displayfd): never one
// another test uses.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
      {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
    let text = '';
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve({process: xvfb, display: `:${text.trim()}`});
    });
  });
}

class WebKitTab extends Tab {
  constructor(driver, webdriver) {
    super();
    this.driver = driver;
    this.webdriver = webdriver;
    this.seen = [];
  }
  async goto(url) {
    await this.collect();
    await this.driver.get(url);
  }
  async collect() {
    try {
      const found = await this.driver.executeScript('return window.__problems ? window.__problems.splice(0) : []');
      this.seen.push(...found);
    } catch {
      // no page yet
    }
  }
  evaluate(fn, arg) {
    return this.driver.executeScript(`return (${fn.toString()})(arguments[0]);`, arg === undefined ? null : arg);
  }
  // A key, or modifiers and a key as playwright writes them ('Shift+Tab').
  async press(key) {
    const {Key} = this.webdriver;
    const named = {Space: ' ', Enter: Key.ENTER, Escape: Key.ESCAPE, Tab: Key.TAB, Pause: Key.PAUSE,
      F9: Key.F9, F10: Key.F10, Shift: Key.SHIFT, Control: Key.CONTROL};
    const keys = key.split(/\+(?=.)/).map((k) => named[k] ?? k);
    const last = keys.pop();
    let actions = this.driver.actions();
    for (const modifier of keys) actions = actions.keyDown(modifier);
    actions = actions.sendKeys(last);
    for (const modifier of keys.reverse()) actions = actions.keyUp(modifier);
    await actions.perform();
  }
  async click(selector) {
    const element = await this.driver.findElement(this.webdriver.By.css(selector));
    await element.click();
  }
  async problems() {
    await this.collect();
    return this.seen.slice();
  }
  async close() {}
}

async function openWebKit() {
  const webdriver = await import('selenium-webdriver');
  const xvfb = await startXvfb();
  const port = await freePort();
  const driverProcess = spawn(WEBKIT_DRIVER, [`--port=${port}`, '--host=127.0.0.1'],
    {stdio: 'ignore', env: {...process.env, DISPLAY: xvfb.display}});
  const stop = () => {
    driverProcess.kill();
    xvfb.process.removeAllListeners('exit');
    xvfb.process.kill();
  };
  try {
    const capabilities = new webdriver.Capabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']},
    });
    // The driver listens once it has started.
    const driver = await poll(async () => {
      try {
        return await new webdriver.Builder().usingServer(`http://127.0.0.1:${port}`)
          .withCapabilities(capabilities).build();
      } catch {
        return null;
      }
    }, 30000, 'WebKitWebDriver');
    let tab = null;
    return {
      name: 'webkit',
      // One window: a tab is that window, sized so that its page is width x
      // height CSS pixels (the window's own bars come on top). The window
      // cannot be narrower than about 450 px nor as short as a phone held
      // sideways: a smaller page is an iframe of that size in a page of its
      // own.
      async open(url, {width = 1280, height = 720} = {}) {
        tab = new WebKitTab(driver, webdriver);
        await driver.switchTo().defaultContent(); // out of the last tab's iframe, if framed
        const framed = width < 480 || height < 480;
        const [pageWidth, pageHeight] = framed ? [Math.max(width + 40, 800), Math.max(height + 40, 600)]
          : [width, height];
        for (let attempt = 0; attempt < 3; ++attempt) {
          const [innerWidth, innerHeight] = await driver.executeScript('return [innerWidth, innerHeight]');
          if (innerWidth === pageWidth && innerHeight === pageHeight) break;
          const rect = await driver.manage().window().getRect();
          await driver.manage().window().setRect({
            width: rect.width + pageWidth - innerWidth, height: rect.height + pageHeight - innerHeight});
        }
        if (framed) {
          await tab.goto(`data:text/html,<body style="margin:0"><iframe src="${encodeURI(url)}" width="${width}" height="${height}" style="border:0"></iframe>`);
          await driver.switchTo().frame(0);
        } else {
          await tab.goto(url);
        }
        return tab;
      },
      async close() {
        try {
          await driver.quit();
        } finally {
          stop();
        }
      },
    };
  } catch (error) {
    stop();
    throw error;
  }
}

export function openEngine(name, work) {
  if (name === 'chromium') return openChromium();
  if (name === 'firefox') return openFirefox(work);
  if (name === 'webkit') return openWebKit();
  throw new Error(`unknown engine '${name}' (known: ${ENGINES.join(', ')})`);
}
