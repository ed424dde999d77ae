// The page as players meet it, in headless Chromium: ending the game, every text size, nothing
// over the frame, the loading screen and a failed download, storage the browser refuses, the
// install and offline play, and a new version.
//
// Run by scripts/check_web.sh, which passes in the environment, beside what page.test.mjs reads:
//   TRUNDLE_PAGE_DIR       the built page's folder (build-web), served here by a server of the test's own
//   TRUNDLE_OPTIONS_FRAME  the desktop's options screen, a binary PPM (trundle_menuframe OUT o)
// Figures are printed as "figure: ..." lines.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  closeContext,
  pageUrl, pageDir, scoreFile, launch, sleep, waitInPage, openPage, waitForFirstFrame, canvasPixels, readPpm,
  differingPixels, serveFolder, elementsOverTheFrame,
} from './helpers.mjs';

let browser;

before(async () => {
  assert.ok(pageUrl, 'TRUNDLE_PAGE_URL names the page');
  assert.ok(pageDir, 'TRUNDLE_PAGE_DIR names the page\'s folder');
  browser = await launch(['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  if (browser) await browser.close();
});

// The ending screen's title once it listens for the key that brings the menu back, else "".
const endedScreen = () => {
  const ended = document.getElementById('ended');
  return ended && !ended.hidden && ended.dataset.listening ? document.getElementById('ended-title').textContent : '';
};

test('q and Esc in the menu end in a screen that says so, and the next key brings the menu back', async () => {
  for (const key of ['q', 'Escape']) {
    const context = await browser.createBrowserContext();
    const { page, lines } = await openPage(pageUrl, context);
    await waitForFirstFrame(page);
    await page.keyboard.press(key);
    await waitInPage(page, endedScreen, 10000, `the page to say the game ended after ${key}`);
    assert.equal(await page.evaluate(endedScreen), 'You left the game.');
    assert.equal(await page.evaluate(() => document.getElementById('canvas').hidden), true);
    assert.deepEqual(lines.filter((line) => /page error|RuntimeError/.test(line)), [], `${key}: ${lines.join(' | ')}`);
    // The next key starts the page again, at its menu.
    await page.keyboard.press('x');
    await waitInPage(page, () => typeof Module !== 'undefined' && Module.firstFrame !== undefined &&
                     !document.getElementById('canvas').hidden, 30000, `the menu again after ${key}`);
    assert.equal(await page.evaluate(endedScreen), '');
    await page.close();
    await closeContext(browser, context);
  }
});

test('a replay played to its end and a refused command line are told on the page, which answers the next key', async () => {
  const cases = [
    { query: '?args=--replay+replays/short.replay', title: 'The replay has ended.', lines: /^score \d+/ },
    { query: '?args=--no-such-choice', title: 'The game could not start.', lines: /no-such-choice/ },
  ];
  for (const { query, title, lines: expected } of cases) {
    const { page } = await openPage(pageUrl + query, browser);
    await waitInPage(page, endedScreen, 60000, `the end of ${query}`);
    assert.equal(await page.evaluate(endedScreen), title, query);
    const said = await page.evaluate(() => document.getElementById('ended-lines').textContent);
    assert.match(said, expected, query);
    // The next key starts the game at its menu, without the command line.
    await page.keyboard.press('Enter');
    await waitForFirstFrame(page);
    assert.equal(await page.evaluate(() => window.location.search), '');
    await page.close();
  }
});

test('the options screen has its 24-point title, with the desktop\'s pixels', async () => {
  const desktop = await readPpm(process.env.TRUNDLE_OPTIONS_FRAME);
  const context = await browser.createBrowserContext();
  const { page, lines } = await openPage(pageUrl, context);
  await waitForFirstFrame(page);
  const menu = await canvasPixels(page);
  await page.keyboard.press('o');
  // The options screen is shown once the canvas changed and then stays as it is.
  await waitInPage(page, (before) => {
    const canvas = Module.canvas;
    const now = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return now.some((value, i) => value !== before[i]);
  }, 10000, 'the options screen', menu);
  await sleep(300);
  const shown = await canvasPixels(page);
  // The title's box: "Options" at 24 points, drawn at the panel's corner.
  const title = { x: 30, y: 40, width: 200, height: 50 };
  const titleDiffering = differingPixels(shown, desktop, title);
  // The page numbers a pad's Back and Start buttons as the browser's standard mapping does (8
  // and 9, the desktop's SDL 6 and 7): the two values' last digits, in the rows' value column.
  const padNumbers = { x: 249, y: 400, width: 80, height: 45 };
  const differing = differingPixels(shown, desktop) - differingPixels(shown, desktop, padNumbers);
  console.log(`figure: options screen pixels differing from the desktop's: ${differing} of ${desktop.width * desktop.height}` +
              ` outside the pad's button numbers (title box: ${titleDiffering})`);
  assert.ok(!lines.some((line) => /Font loading failed|no glyphs/.test(line)), lines.join(' | '));
  assert.equal(titleDiffering, 0);
  assert.equal(differing, 0);
  await page.close();
  await closeContext(browser, context);
});

test('at 1366 x 768 nothing the page adds covers the frame, and the sound hint goes once sound has started', async () => {
  const strict = await launch(['--autoplay-policy=user-gesture-required']);
  try {
    const page = await strict.newPage();
    await page.setViewport({ width: 1366, height: 768 });
    // Headless Chromium lets sound start at once: held back here as a browser does by default.
    await page.evaluateOnNewDocument(() => {
      const Context = window.AudioContext;
      window.AudioContext = class extends Context {
        constructor(...options) {
          super(...options);
          this.suspend();
        }
      };
    });
    await page.goto(pageUrl);
    await waitForFirstFrame(page);
    const hint = () => Array.from(document.querySelectorAll('#notes p')).map((line) => line.textContent).join(' | ');
    await waitInPage(page, (text) => document.getElementById('notes').textContent === text, 10000, 'the sound hint',
                     'Sound starts with the first key or click.');
    assert.deepEqual(await elementsOverTheFrame(page), [], 'over the menu');
    // A game, lost at once: the game-over panel's bottom line is where the hint used to sit.
    await page.keyboard.press('Enter');
    await waitInPage(page, () => SDL.audioContext && SDL.audioContext.state === 'running', 10000, 'sound to start');
    await waitInPage(page, (text) => !document.getElementById('notes').textContent.includes(text), 10000,
                     'the hint to go', 'Sound starts');
    await page.keyboard.down('ArrowLeft');
    await sleep(3000);
    await page.keyboard.up('ArrowLeft');
    assert.deepEqual(await elementsOverTheFrame(page), [], 'over the game');
    const canvas = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return { top: box.top, bottom: box.bottom, height: box.height };
    });
    console.log(`figure: at 1366 x 768 the frame is shown ${Math.round(canvas.height)} px high (${canvas.top} to ${canvas.bottom})`);
    assert.ok(canvas.top >= 0 && canvas.bottom <= 768, 'the frame is whole on the screen');
    await page.close();
  } finally {
    await closeContext(browser, strict);
  }
});

test('a slow network shows the loading screen\'s progress in bytes before the first frame', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  // About 1.6 Mbit/s with a tenth of a second's latency.
  await client.send('Network.emulateNetworkConditions', {
    offline: false, latency: 100, downloadThroughput: 200 * 1024, uploadThroughput: 100 * 1024,
  });
  const started = Date.now();
  await page.goto(pageUrl, { waitUntil: 'domcontentloaded' });
  await waitInPage(page, () => {
    const progress = document.getElementById('progress');
    return progress && / of \d/.test(progress.textContent) && !/^0\.0 MB/.test(progress.textContent);
  }, 60000, 'the progress in bytes');
  const shown = await page.evaluate(() => ({
    text: document.getElementById('progress').textContent,
    bar: document.getElementById('filled').getBoundingClientRect().width,
    loadingVisible: !document.getElementById('loading').hidden,
    frame: typeof Module !== 'undefined' && Module.firstFrame !== undefined,
    paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime,
  }));
  console.log(`figure: on 1.6 Mbit/s the loading screen is painted ${Math.round(shown.paint)} ms after the navigation` +
              ` started, its progress moving ${Date.now() - started} ms after (${shown.text})`);
  assert.equal(shown.frame, false, 'the progress comes before the first frame');
  assert.ok(shown.loadingVisible && shown.bar > 0, `the bar has grown: ${JSON.stringify(shown)}`);
  // The rest at full speed: the game starts.
  await client.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await waitForFirstFrame(page, 60000);
  await page.close();
  await closeContext(browser, context);
});

test('a file that fails to download is told with a retry, which then starts the game', async () => {
  for (const blocked of ['index.wasm', 'index.data']) {
    const context = await browser.createBrowserContext();
    const { page, lines } = await openPage(pageUrl, context, async (fresh) => {
      await fresh.setRequestInterception(true);
      fresh.on('request', (request) => {
        if (fresh.blocking && request.url().endsWith('/' + blocked)) request.abort('connectionrefused');
        else request.continue();
      });
      fresh.blocking = true;
    });
    await waitInPage(page, () => !document.getElementById('retry').hidden, 30000, `the failure of ${blocked}`);
    const failure = await page.evaluate(() => document.getElementById('failure').textContent);
    assert.match(failure, new RegExp(`${blocked.replace('.', '\\.')} could not be downloaded`), failure);
    page.blocking = false;
    await page.click('#retry');
    await waitForFirstFrame(page);
    assert.ok(!lines.some((line) => /page error/.test(line)), lines.join(' | '));
    await page.close();
    await closeContext(browser, context);
  }
});

test('storage the browser refuses is told on the page and in the game, which plays on', async () => {
  const context = await browser.createBrowserContext();
  const { page, lines } = await openPage(pageUrl, context, (fresh) => fresh.evaluateOnNewDocument(() => {
    // As a browser that blocks the site's storage answers.
    IDBFactory.prototype.open = function() {
      throw new DOMException('The user denied permission to access the database.', 'SecurityError');
    };
  }));
  await waitForFirstFrame(page);
  const notes = await page.evaluate(() => document.getElementById('notes').textContent);
  assert.match(notes, /This browser keeps nothing for this page/);
  assert.deepEqual(await elementsOverTheFrame(page), []);
  // A game lost at once and its score entered: the game says it was not saved, and plays on.
  await page.keyboard.press('Enter');
  await sleep(300);
  await page.keyboard.down('ArrowLeft');
  const start = Date.now();
  while (!lines.some((line) => /Couldn't load file/.test(line)) && Date.now() - start < 60000) {
    await sleep(500);
    await page.keyboard.press('h');
  }
  await page.keyboard.up('ArrowLeft');
  assert.ok(lines.some((line) => /Couldn't load file/.test(line)), `the save failed: ${lines.join(' | ')}`);
  assert.equal(await page.evaluate((path) => FS.analyzePath(path).exists, scoreFile), false);
  await page.keyboard.press('Enter');  // the game plays on
  const passes = await page.evaluate(() => Module._trundle_passes());
  await waitInPage(page, (before) => Module._trundle_passes() > before + 50, 10000, 'the game to go on', passes);
  assert.equal(await page.evaluate(endedScreen), '');
  await page.close();
  await closeContext(browser, context);
});

test('the page is installable: Chromium reports no installability error', async () => {
  // The browser's own profile: a page of another context is "incognito", never installable.
  const { page } = await openPage(pageUrl, browser.defaultBrowserContext());
  await waitForFirstFrame(page);
  await waitInPage(page, () => trundlePage.isKeptOffline(), 30000, 'the service worker');
  const client = await page.createCDPSession();
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { url, errors, data } = await client.send('Page.getAppManifest');
  assert.deepEqual(errors, [], url);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'El Trundlebeak');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.equal(manifest.theme_color, '#8AE2FF');
  assert.ok(manifest.icons.some((icon) => icon.purpose === 'maskable'));
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const picture = new Image();
      picture.src = src;
      await picture.decode();
      return `${picture.naturalWidth}x${picture.naturalHeight}`;
    }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  await page.close();
});

test('after one visit the page starts and plays with no network, from any path of a host', async () => {
  const server = await serveFolder(pageDir, '/some/games/trundlebeak/');
  const context = await browser.createBrowserContext();
  const { page, lines } = await openPage(server.url + 'index.html', context);
  await waitForFirstFrame(page);
  const cold = await page.evaluate(() => Module.firstFrameAt);
  await waitInPage(page, () => trundlePage.isKeptOffline(), 30000, 'the service worker');
  // Warm: the files from the worker's cache, the server still there.
  await page.reload();
  await waitForFirstFrame(page);
  const warm = await page.evaluate(() => Module.firstFrameAt);
  await server.stop();
  await page.reload();
  await waitForFirstFrame(page);
  const offline = await page.evaluate(() => Module.firstFrameAt);
  console.log(`figure: first frame ${Math.round(cold)} ms cold, ${Math.round(warm)} ms warm (cached), ` +
              `${Math.round(offline)} ms offline, after the navigation started`);
  // A game, with the server gone: it plays.
  await page.keyboard.press('Enter');
  const passes = await page.evaluate(() => Module._trundle_passes());
  await waitInPage(page, (before) => Module._trundle_passes() > before + 100, 10000, 'the game to play', passes);
  assert.equal(await page.evaluate(endedScreen), '');
  assert.ok(!lines.some((line) => /page error/.test(line)), lines.join(' | '));
  await page.close();
  await closeContext(browser, context);
});

test('a new version is found, said to be ready, and taken at the next start', async () => {
  const folder = await mkdtemp(join(tmpdir(), 'trundle-page-'));
  try {
    await cp(pageDir, folder, { recursive: true, filter: (path) => !/CMakeFiles|page-data|host-tools|layers|\.a$/.test(path) });
    const server = await serveFolder(folder, '/');
    const context = await browser.createBrowserContext();
    const { page } = await openPage(server.url + 'index.html', context);
    await waitForFirstFrame(page);
    await waitInPage(page, () => trundlePage.isKeptOffline(), 30000, 'the service worker');
    // The next version: another page title and another worker.
    const html = await readFile(join(folder, 'index.html'), 'utf8');
    const worker = await readFile(join(folder, 'sw.js'), 'utf8');
    server.files['index.html'] = html.replace('<title>El Trundlebeak</title>', '<title>El Trundlebeak, the next</title>');
    server.files['sw.js'] = worker.replace(/var version = "[^"]*"/, 'var version = "the next"');
    await page.reload();
    await waitForFirstFrame(page);
    assert.equal(await page.title(), 'El Trundlebeak', 'this start keeps the version it began with');
    await waitInPage(page, () => document.getElementById('notes').textContent.includes('An update is ready'), 30000,
                     'the update to be said ready');
    await page.reload();
    await waitInPage(page, () => document.title === 'El Trundlebeak, the next', 30000, 'the new version');
    await waitForFirstFrame(page);
    await page.close();
    await closeContext(browser, context);
    await server.stop();
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
