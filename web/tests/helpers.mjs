// What the page's tests share: the browser as they start it, waiting for a condition in a page,
// a page with its console collected, and a static server of the page's folder of their own
// (which they can serve under any path, and stop).
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { join, extname, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

export const pageUrl = process.env.TRUNDLE_PAGE_URL;
export const pageDir = process.env.TRUNDLE_PAGE_DIR;
export const scoreFile = '/home/web_user/.local/share/trundlebeak/high_scores.txt';

// Headless Chromium with a fresh profile of its own (puppeteer makes it, and removes it with the
// browser), nothing of its own on the network; `extra` adds arguments.
export async function launch(extra = []) {
  return puppeteer.launch({
    executablePath: process.env.TRUNDLE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--mute-audio', ...extra],
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits for `condition` (a function run in the page, with `argument`) to hold, looking every
// 50 ms, for at most `limitMs`: the limit only ends a test that would otherwise hang, it is never
// what a test checks. A page that is navigating is looked at again once it has.
export async function waitInPage(page, condition, limitMs, what, argument) {
  const start = Date.now();
  for (;;) {
    let held = false;
    try {
      held = await page.evaluate(condition, argument);
    } catch (error) {
      if (!/context|navigat|Target closed/i.test(String(error))) throw error;
    }
    if (held) return;
    if (Date.now() - start > limitMs) throw new Error(`gave up waiting for ${what}`);
    await sleep(50);
  }
}

// A page of its own (a fresh storage unless `context` is given), its console lines collected;
// `before` runs on the page before it goes to the address.
export async function openPage(url, context, before) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`page error: ${error.message}`));
  if (before) await before(page);
  await page.goto(url);
  return { page, lines };
}

export const firstFrameShown = () => typeof Module !== 'undefined' && Module.firstFrame !== undefined;

export async function waitForFirstFrame(page, limitMs = 30000) {
  await waitInPage(page, firstFrameShown, limitMs, 'the first frame');
}

// The canvas's pixels now, as RGBA bytes.
export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = Module.canvas;
    return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  });
}

// A binary PPM file: its size and RGB bytes.
export async function readPpm(path) {
  const bytes = await readFile(path);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, `${path} is a binary PPM`);
  return { width: Number(header[1]), height: Number(header[2]), rgb: bytes.subarray(header[0].length) };
}

// The pixels of `box` ({x, y, width, height}) that differ between a canvas's RGBA bytes and a PPM.
export function differingPixels(rgba, ppm, box = { x: 0, y: 0, width: ppm.width, height: ppm.height }) {
  let differing = 0;
  for (let y = box.y; y < box.y + box.height; ++y) {
    for (let x = box.x; x < box.x + box.width; ++x) {
      const i = y * ppm.width + x;
      if (rgba[i * 4] !== ppm.rgb[i * 3] || rgba[i * 4 + 1] !== ppm.rgb[i * 3 + 1] || rgba[i * 4 + 2] !== ppm.rgb[i * 3 + 2])
        ++differing;
    }
  }
  return differing;
}

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves `folder` on 127.0.0.1 under the path `under` ("/games/trund/"), as a plain static host
// does; `files` may give some names other bytes (a newer version). Returns its address and a stop.
export async function serveFolder(folder, under = '/', files = {}) {
  const sockets = new Set();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (!path.startsWith(under)) {
      response.writeHead(404).end();
      return;
    }
    const name = normalize(path.slice(under.length) || 'index.html');
    if (name.startsWith('..')) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = files[name] !== undefined ? Buffer.from(files[name]) : await readFile(join(folder, name));
      const modified = files[name] !== undefined ? new Date() : (await stat(join(folder, name))).mtime;
      response.writeHead(200, {
        'Content-Type': types[extname(name)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Last-Modified': modified.toUTCString(),
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}${under}`;
  return {
    url,
    files,
    stop: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(resolve);
    }),
  };
}

// The boxes (CSS pixels) of every visible element of the page that overlaps the canvas, apart
// from the canvas and the boxes that hold it: what the page adds over the frame.
export async function elementsOverTheFrame(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const frame = canvas.getBoundingClientRect();
    const over = [];
    for (const element of document.body.querySelectorAll('*')) {
      if (element === canvas || element.contains(canvas) || element.tagName === 'SCRIPT' || element.tagName === 'TEMPLATE') continue;
      const style = getComputedStyle(element);
      if (style.display === 'none' || style.visibility === 'hidden') continue;
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      if (box.right > frame.left && box.left < frame.right && box.bottom > frame.top && box.top < frame.bottom)
        over.push(`${element.tagName}#${element.id} "${element.textContent.trim().slice(0, 40)}"`);
    }
    return over;
  });
}

// Plays a game lost at once (left held until the hero falls) and enters its score with h, the
// way a player saves one; returns once the page's score file exists, or after `limitMs`.
export async function playAndSave(page, limitMs = 60000) {
  await page.keyboard.press('Enter');
  await sleep(300);
  await page.keyboard.down('ArrowLeft');
  const start = Date.now();
  let saved = false;
  while (!saved && Date.now() - start < limitMs) {
    await sleep(500);
    await page.keyboard.press('h');
    saved = await page.evaluate((path) => FS.analyzePath(path).exists, scoreFile);
  }
  await page.keyboard.up('ArrowLeft');
  return saved;
}

export const settingsFile = '/home/web_user/.config/trundlebeak/settings';

// A file of the page's file system as text, or null when it is not there.
export async function fileText(page, path) {
  return page.evaluate((where) => {
    const found = FS.analyzePath(where);
    return found.exists ? FS.readFile(where, { encoding: 'utf8' }) : null;
  }, path);
}

// Closes a browser context: its pages first, each through its own session, then the context.
// Chromium may already have let go of a context whose pages are closed when it is asked to
// dispose of it, and then answers "Session with given id not found": the context is checked to be
// gone, which is what was asked; a context still there is an error.
export async function closeContext(browser, context) {
  for (const page of await context.pages()) await page.close();
  try {
    await context.close();
  } catch (error) {
    if (!/Session with given id not found/.test(String(error))) throw error;
    const session = await browser.target().createCDPSession();
    const { browserContextIds } = await session.send('Target.getBrowserContexts');
    await session.detach();
    if (browserContextIds.includes(context.id)) throw error;
  }
}
