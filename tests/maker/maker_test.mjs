// make.html in one browser engine, against intro-make and intro-capture of
// the same definition:
//   - a scroll text typed into the maker: the preview's frozen frame equals
//     intro-capture --intro of that definition pixel for pixel;
//   - a character without a glyph: the problem names its line and column;
//   - "Start at" an entry: the preview held on the frame its page comes in,
//     intro-capture's frame of the same number;
//   - the downloads (NAME.intro, INTRO.COM, intro.exe, intro.html) equal
//     intro-make's byte for byte;
//   - the copied link inflates to the same NAME.intro and, in a new tab,
//     plays the same frame;
//   - the kept link of format version 1 (link-v1.txt) plays its frame;
//   - a link that inflates past a packed intro's size is refused in words.
//
//   node tests/maker/maker_test.mjs ENGINE PAGE_FOLDER INTRO_MAKE CAPTURE WORK
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';
import {ENGINES, engineInstalled, openEngine} from '../web/engines.mjs';
import {readPng, screenPixels, serve, writePng} from '../web/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const [engineName, ...paths] = process.argv.slice(2);
const [pageFolder, introMake, capture, work] = paths.map((p) => path.resolve(p));
if (!ENGINES.includes(engineName) || !work) {
  console.error('usage: maker_test.mjs ENGINE PAGE_FOLDER INTRO_MAKE CAPTURE WORK');
  process.exit(2);
}
if (!engineInstalled(engineName)) {
  console.log(`SKIP: ${engineName} is not installed`);
  process.exit(77);
}
fs.rmSync(work, {recursive: true, force: true});
fs.mkdirSync(work, {recursive: true});
const FRAME = 350;
const SCROLL = '                      HELLO FROM THE MAKER! this is my own scroll text, 1234. ';

// The same definition as a folder: the project's own, the scroll text typed.
const definition = path.join(work, 'mine');
fs.mkdirSync(definition);
for (const name of ['messages.txt', 'picture.png', 'palette.txt', 'font.txt']) {
  fs.copyFileSync(path.join(root, 'src/resources/data', name), path.join(definition, name));
}
fs.writeFileSync(path.join(definition, 'scroll.txt'), SCROLL);
// The players the page serves, under the names intro-make looks for.
const players = path.join(work, 'players');
fs.mkdirSync(players);
for (const [served, name] of [['make-player.com', 'INTRO.COM'], ['make-player.lim', 'INTRO.LIM'],
  ['make-player.exe', 'intro.exe'], ['make-player.html', 'intro.html']]) {
  fs.copyFileSync(path.join(pageFolder, served), path.join(players, name));
}
const made = path.join(work, 'made');
execFileSync(introMake, [definition, '--players', players, '--out', made],
  {stdio: 'ignore'});

function frameOf(intro, name, frame = FRAME) {
  const folder = path.join(work, `capture-${name}`);
  execFileSync(capture, ['--intro', intro, '--frames', String(frame), '--out', folder], {stdio: 'ignore'});
  return readPng(path.join(folder, `frame-${String(frame).padStart(6, '0')}.png`));
}
const expected = frameOf(path.join(made, 'mine.intro'), 'mine');

function same(name, actual, want, frame = FRAME) {
  if (Buffer.compare(actual.rgba, want.rgba) !== 0 || actual.width !== want.width) {
    writePng(path.join(work, `${name}-actual.png`), actual);
    writePng(path.join(work, `${name}-expected.png`), want);
    throw new Error(`frame ${frame} differs (pictures in ${work})`);
  }
}

const server = await serve(pageFolder);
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
async function type(tab, id, text) {
  await tab.evaluate(([id, text]) => {
    const box = document.getElementById(id);
    box.focus();
    box.value = text;
    box.dispatchEvent(new Event('input', {bubbles: true}));
  }, [id, text]);
}
async function frozenPlayer(name, url, want) {
  const tab = await engine.open(url);
  try {
    await tab.waitFor(() => document.body.dataset.frozen === '1' || document.body.dataset.refused === '1');
    assert.equal(await tab.evaluate(() => document.getElementById('refused').hidden), true,
      await tab.evaluate(() => document.getElementById('refused').innerText));
    same(name, await screenPixels(tab, false), want);
  } finally {
    await tab.close();
  }
}

try {
  const tab = await engine.open(`${server.origin}/make.html`);
  let link = '';
  let short = '';
  try {
    await tab.waitFor(() => document.body.dataset.good === 'yes');
    // The preview in the test mode: frozen inside the frame compared.
    await tab.evaluate((frame) => {
      document.getElementById('name').value = 'mine';
      window.makePreviewQuery = `freeze=${frame}&pace=0`;
    }, FRAME);
    const before = await tab.evaluate(() => +document.getElementById('preview').dataset.restarts);

    await check('a character without a glyph: its line and column', async () => {
      await type(tab, 'scroll', '   AB{CD');
      await tab.waitFor(() => document.body.dataset.good === 'no');
      const where = await tab.evaluate(() => [...document.querySelectorAll('#problems li.error')]
        .map((li) => `${li.dataset.file}:${li.dataset.line}:${li.dataset.column} ${li.textContent}`));
      assert.ok(where.some((w) => w.startsWith('scroll.txt:1:6 ') && /has no glyph/.test(w)),
        where.join('\n'));
    });

    await check('a typed scroll text: the preview\'s frozen frame is intro-capture\'s', async () => {
      await type(tab, 'scroll', SCROLL);
      await tab.waitFor((n) => document.body.dataset.good === 'yes' &&
        +document.getElementById('preview').dataset.restarts > n, before);
      await tab.waitFor(() => {
        const doc = document.getElementById('preview').contentDocument;
        return doc && doc.body && (doc.body.dataset.frozen === '1' || doc.body.dataset.refused === '1');
      });
      same('preview', await screenPixels(tab, true), expected);
    });

    await check('"Start at" a page: the preview held on the frame it comes in, intro-capture\'s', async () => {
      const ENTRY = 5;
      const choose = async (value) => {
        const n = await tab.evaluate(() => +document.getElementById('preview').dataset.restarts);
        await tab.evaluate((value) => {
          const from = document.getElementById('preview-from');
          from.value = value;
          from.dispatchEvent(new Event('change', {bubbles: true}));
        }, value);
        await tab.waitFor((n) => +document.getElementById('preview').dataset.restarts > n, n);
      };
      const options = await tab.evaluate(() => [...document.getElementById('preview-from').options]
        .map((o) => [o.value, o.dataset.frame, o.textContent]));
      assert.equal(options.length, 31, options.join('\n'));
      assert.deepEqual(options[1], ['0', '149', 'page 1: title']);
      const [, at, words] = options[ENTRY + 1];
      assert.match(words, new RegExp(`^page ${ENTRY + 1}: `));
      await choose(String(ENTRY));
      await tab.waitFor((at) => {
        const doc = document.getElementById('preview').contentDocument;
        return doc && doc.body && doc.body.dataset.paused === '1' && doc.body.dataset.seekFrame === at &&
          doc.body.dataset.frame === at;
      }, at);
      same('start-at', await screenPixels(tab, true), frameOf(path.join(made, 'mine.intro'), 'start-at', +at), +at);
      await choose('');
    });

    for (const [kind, file] of [['intro', 'mine.intro'], ['com', 'INTRO.COM'], ['exe', 'intro.exe'],
      ['html', 'intro.html']]) {
      await check(`the downloaded ${file} is intro-make's byte for byte`, async () => {
        const text = await tab.evaluate((kind) => window.makeDownloadBytes(kind), kind);
        const got = Buffer.from(text, 'base64url');
        const want = fs.readFileSync(path.join(made, file));
        assert.equal(got.length, want.length, `${file}: ${got.length} bytes, intro-make's ${want.length}`);
        assert.ok(Buffer.compare(got, want) === 0, `${file} differs from intro-make's`);
      });
    }

    for (const dither of [false, true]) {
      const words = dither ? 'dithered' : 'plain';
      await check(`a PNG chosen as the picture (${words}): NAME.intro is intro-make --fit's`, async () => {
        const fitted = path.join(work, `fit-${words}`);
        fs.cpSync(definition, fitted, {recursive: true});
        const source = path.join(root, 'tests/make/second/landscape.png');
        execFileSync(introMake, [fitted, '--fit', source, ...(dither ? ['--dither', 'ordered'] : [])],
          {stdio: 'ignore'});
        execFileSync(introMake, [fitted, '--name', 'mine', '--players', players,
          '--out', path.join(fitted, 'made')], {stdio: 'ignore'});
        const n = await tab.evaluate(() => +document.getElementById('preview').dataset.restarts);
        await tab.evaluate(([png, dither]) => {
          const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
          window.makeTakePicture(new File([bytes], 'landscape.png', {type: 'image/png'}), dither);
        }, [fs.readFileSync(source).toString('base64'), dither]);
        await tab.waitFor((n) => document.body.dataset.good === 'yes' &&
          +document.getElementById('preview').dataset.restarts > n, n);
        const got = Buffer.from(await tab.evaluate(() => window.makeDownloadBytes('intro')), 'base64url');
        const want = fs.readFileSync(path.join(fitted, 'made', 'mine.intro'));
        assert.ok(Buffer.compare(got, want) === 0, `NAME.intro differs (${got.length} and ${want.length} bytes)`);
        assert.match(await tab.evaluate(() => document.getElementById('picture-state').textContent),
          /The picture takes [\d,]+ bytes/);
      });
    }
    const n = await tab.evaluate(() => +document.getElementById('preview').dataset.restarts);
    await tab.evaluate(() => document.querySelector('[data-own="picture.png"]').click());
    // The link of this make, not the last one's.
    await tab.waitFor((n) => document.body.dataset.good === 'yes' &&
      +document.getElementById('link-state').dataset.restart > n, n);

    link = await tab.evaluate(() => document.getElementById('link').dataset.whole);
    short = await tab.evaluate(() => document.getElementById('link').href);
    await check('the link inflates to intro-make\'s NAME.intro', async () => {
      const value = link.slice(link.indexOf('#intro=') + 7);
      assert.equal(value.slice(0, 2), '1.');
      const block = zlib.inflateRawSync(Buffer.from(value.slice(2), 'base64url'));
      assert.ok(Buffer.compare(block, fs.readFileSync(path.join(made, 'mine.intro'))) === 0);
    });
  } finally {
    await tab.close();
  }

  await check('the copied link in a new tab plays the same frame', () => frozenPlayer('link',
    link.replace('intro.html#', `intro.html?freeze=${FRAME}&pace=0#`), expected));

  await check('the short link (the texts alone) in a new tab plays the same frame', async () => {
    assert.match(short, /#intro=t1\./);
    assert.ok(short.length < link.length / 4, `${short.length} and ${link.length} characters`);
    await frozenPlayer('short', short.replace('intro.html#', `intro.html?freeze=${FRAME}&pace=0#`),
      expected);
  });

  await check('the kept link of format version 1 plays its frame', async () => {
    const kept = fs.readFileSync(path.join(here, 'link-v1.txt'), 'utf8').trim();
    const value = kept.slice(kept.indexOf('#intro=') + 7);
    const intro = path.join(work, 'kept.intro');
    fs.writeFileSync(intro, zlib.inflateRawSync(Buffer.from(value.slice(2), 'base64url')));
    await frozenPlayer('kept', `${server.origin}/intro.html?freeze=${FRAME}&pace=0#intro=${value}`,
      frameOf(intro, 'kept'));
  });

  await check('the kept link\'s Remix opens it in the maker, which makes the same NAME.intro', async () => {
    const kept = fs.readFileSync(path.join(here, 'link-v1.txt'), 'utf8').trim();
    const value = kept.slice(kept.indexOf('#intro=') + 7);
    const player = await engine.open(`${server.origin}/intro.html#intro=${value}`);
    let remix;
    try {
      await player.waitFor(() => !document.getElementById('own-intro').hidden);
      remix = await player.evaluate(() => document.getElementById('remix').href);
    } finally {
      await player.close();
    }
    const tab = await engine.open(remix);
    try {
      await tab.waitFor(() => /^Opened/.test(document.getElementById('open-state').textContent) &&
        document.body.dataset.good === 'yes');
      const got = Buffer.from(await tab.evaluate(() => window.makeDownloadBytes('intro')), 'base64url');
      const want = zlib.inflateRawSync(Buffer.from(value.slice(2), 'base64url'));
      assert.ok(Buffer.compare(got, want) === 0, `NAME.intro differs (${got.length} and ${want.length} bytes)`);
      await tab.evaluate(() => window.makeOpenLink('intro.html#intro=1.AAAA-damaged'));
      await tab.waitFor(() => /^Not opened: /.test(document.getElementById('open-state').textContent));
    } finally {
      await tab.close();
    }
  });

  await check('a link bomb is refused in words', async () => {
    const bomb = zlib.deflateRawSync(Buffer.alloc(64 << 20), {level: 9}).toString('base64url');
    const tab = await engine.open(`${server.origin}/intro.html?freeze=${FRAME}&pace=0#intro=1.${bomb}`);
    try {
      await tab.waitFor(() => document.body.dataset.refused === '1');
      assert.match(await tab.evaluate(() => document.getElementById('refused').innerText),
        /inflates to more than a packed intro can be/);
    } finally {
      await tab.close();
    }
  });
} finally {
  await engine.close();
  server.close();
}
console.log(`${engineName}: ${failed} failed`);
process.exit(failed ? 1 : 0);
