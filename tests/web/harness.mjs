// What the browser tests and the web pacing benchmark share: a static file
// server on 127.0.0.1 that logs every request, headless Chromium (the one on
// PATH, driven by playwright-core) and PNG reading and writing.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {chromium} from 'playwright-core';

export {readPng, writePng} from '../../platform/web/png.mjs';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of `folder` as a static web server does (a folder's
// index.html for the folder; no listing, nothing outside it). Resolves to
// {origin, requests, failed, close()}: requests lists every path asked for,
// failed those answered 404. With `inject`, that text goes first into the
// <head> of every HTML page. Nothing is cacheable unless `cacheable`: then
// each file comes with its Last-Modified and ten minutes to keep it, as
// static hosts commonly send them.
export function serve(folder, {inject = '', cacheable = false} = {}) {
  const requests = [];
  const failed = [];
  const sockets = new Set();
  // Addresses up to 4 MB (a long key script in the test mode).
  const server = http.createServer({maxHeaderSize: 4 << 20}, (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    let file = path.join(folder, path.normalize(decodeURIComponent(url.pathname)));
    if (file === folder || file === folder + path.sep) {
      file = path.join(folder, 'index.html');
    }
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      failed.push(url.pathname);
      response.writeHead(404);
      response.end();
      return;
    }
    let body = fs.readFileSync(file);
    if (inject && path.extname(file) === '.html') {
      body = Buffer.from(body.toString().replace('<head>', () => `<head>${inject}`));
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      ...(cacheable ? {'Last-Modified': fs.statSync(file).mtime.toUTCString(), 'Cache-Control': 'max-age=600'}
        : {'Cache-Control': 'no-store'}),
    });
    response.end(body);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        origin: `http://127.0.0.1:${server.address().port}`,
        requests,
        failed,
        // Stops at once: open connections are cut (a browser keeps some).
        close: () => new Promise((done) => {
          server.close(done);
          for (const socket of sockets) socket.destroy();
        }),
      });
    });
  });
}

// The chromium on PATH (Debian's package); never a downloaded browser.
export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions',
      '--disable-background-networking', '--disable-component-update'],
  });
}

// The player's canvas (#screen) as RGBA, carried out of the browser as
// base64: in the page, or with `inFrame` in the maker's preview frame.
export async function screenPixels(tab, inFrame = false) {
  const shot = await tab.evaluate((inFrame) => {
    const doc = inFrame ? document.getElementById('preview').contentDocument : document;
    const canvas = doc.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 32768) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
    }
    return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
  }, inFrame);
  return {width: shot.width, height: shot.height, rgba: Buffer.from(shot.rgba, 'base64')};
}
