// The page's build steps that are not compiling (run by CMake with Node.js,
// which Emscripten needs anyway):
//
//   node assemble.mjs images FRAME.png ICON.png PAGE_FOLDER
//     still.png (the frame as it is, for the start card), preview.png (the
//     frame at 960 x 720, nearest neighbour, for shared links) and
//     icon-512.png (the 256 x 256 icon doubled) into PAGE_FOLDER.
//   node assemble.mjs page PAGE_FOLDER SINGLE_FILE
//     index.html (the page again, for the folder's root), service-worker.js
//     (the page's files and their SHA-256, cached under a name made from
//     their contents) and
//     SINGLE_FILE: the whole page in one HTML file, intro.js and intro.wasm
//     inside it and the pictures as data: addresses, which runs from file://.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {readPng, writeIndexedPng} from './png.mjs';

function fail(message) {
  console.error(`assemble.mjs: ${message}`);
  process.exit(1);
}

// Nearest-neighbour scaling of an indexed picture to width x height.
function scaled(picture, width, height) {
  const indices = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const from = Math.floor((y * picture.height) / height) * picture.width;
    for (let x = 0; x < width; ++x) {
      indices[y * width + x] = picture.indices[from + Math.floor((x * picture.width) / width)];
    }
  }
  return {width, height, indices, palette: picture.palette};
}

function images(frameFile, iconFile, folder) {
  const frame = readPng(frameFile);
  const icon = readPng(iconFile);
  if (!frame.indices || !icon.indices) fail('the frame and the icon must be indexed PNGs');
  fs.copyFileSync(frameFile, path.join(folder, 'still.png'));
  // 4:3, the show's pixels 1.2 times as tall as wide, as the page shows them.
  writeIndexedPng(path.join(folder, 'preview.png'), scaled(frame, 960, 720));
  writeIndexedPng(path.join(folder, 'icon-512.png'), scaled(icon, icon.width * 2, icon.height * 2));
}

// What the page loads, in the order the service worker caches it.
const PAGE_FILES = ['intro.html', 'intro.js', 'intro.wasm', 'still.png', 'icon.png',
  'icon-512.png', 'manifest.webmanifest'];

// Removes what only a served page has (between <!--served--> and <!--/served-->).
function withoutServedParts(html) {
  return html.replace(/<!--served-->[\s\S]*?<!--\/served-->\n?/g, '');
}

// An address in the single file that names a file beside it: anything but a
// data: address, a place in the page (#...) or the page itself (the link to
// the page without its parameters).
const STRAY_FILE = /(src|href)="(?!data:|#|intro\.html")[^"]*"/;

function dataAddress(file, type) {
  return `data:${type};base64,${fs.readFileSync(file).toString('base64')}`;
}

function page(folder, singleFile) {
  const read = (name) => fs.readFileSync(path.join(folder, name));
  for (const name of PAGE_FILES) {
    if (!fs.existsSync(path.join(folder, name))) fail(`${folder}/${name} is missing`);
  }
  const html = read('intro.html').toString();
  fs.writeFileSync(path.join(folder, 'index.html'), html);

  const hash = crypto.createHash('sha256');
  const digests = {};
  for (const name of PAGE_FILES) {
    hash.update(name).update(read(name));
    digests[name] = crypto.createHash('sha256').update(read(name)).digest('hex');
  }
  const version = hash.digest('hex').slice(0, 16);
  const source = fs.readFileSync(new URL('./service-worker.js', import.meta.url)).toString();
  for (const mark of ["'@CACHE_NAME@'", "{'@FILES@': ''}"]) {
    if (!source.includes(mark)) fail(`service-worker.js has no ${mark}`);
  }
  const worker = source.replace("'@CACHE_NAME@'", () => JSON.stringify(`qex-intro-${version}`))
    .replace("{'@FILES@': ''}", () => JSON.stringify(digests));
  fs.writeFileSync(path.join(folder, 'service-worker.js'), worker);

  // The single file: intro.js inline, with the WebAssembly module handed to
  // it as Module.wasmBinary (so nothing is fetched), and the pictures inline.
  const script = '<script async type="text/javascript" src="intro.js"></script>';
  let single = withoutServedParts(html);
  if (!single.includes(script)) fail(`intro.html has no ${script}`);
  const wasm = read('intro.wasm').toString('base64');
  const inline = `<script>var pageSingleFile = true;
var Module = {wasmBinary: Uint8Array.from(atob('${wasm}'), function (c) { return c.charCodeAt(0); })};
</script>
<script>${read('intro.js').toString().replace(/<\/script/gi, '<\\/script')}</script>`;
  single = single.replace(script, () => inline);
  for (const [name, type] of [['still.png', 'image/png'], ['icon.png', 'image/png']]) {
    single = single.split(`href="${name}"`).join(`href="${dataAddress(path.join(folder, name), type)}"`)
      .split(`src="${name}"`).join(`src="${dataAddress(path.join(folder, name), type)}"`);
  }
  const stray = STRAY_FILE.exec(single);
  if (stray) fail(`the single file still names a file: ${stray[0]}`);
  fs.mkdirSync(path.dirname(singleFile), {recursive: true});
  fs.writeFileSync(singleFile, single);
}

const [command, ...args] = process.argv.slice(2);
if (command === 'images' && args.length === 3) {
  images(...args);
} else if (command === 'page' && args.length === 2) {
  page(...args);
} else {
  fail('usage: assemble.mjs images FRAME.png ICON.png PAGE_FOLDER | page PAGE_FOLDER SINGLE_FILE');
}
