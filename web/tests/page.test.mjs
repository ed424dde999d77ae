// The game's web page in headless Chromium, driven through its DevTools protocol (puppeteer-core).
//
// Run by scripts/check_web.sh, which serves build-web/ and passes in the environment:
//   TRUNDLE_PAGE_URL       the page's address (index.html)
//   TRUNDLE_MENU_FRAME     the desktop's first menu frame, a binary PPM (trundle_menuframe)
//   TRUNDLE_REPLAY_OUTCOMES
//                          a JSON object: replay file name -> the desktop's three outcome lines
//   TRUNDLE_CHROMIUM       the browser (default /usr/bin/chromium)
// Figures (load time, steps per second, differing pixels) are printed as "figure: ..." lines.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch, closeContext } from './helpers.mjs';

const pageUrl = process.env.TRUNDLE_PAGE_URL;
const scoreFile = '/home/web_user/.local/share/trundlebeak/high_scores.txt';
let browser;

before(async () => {
  assert.ok(pageUrl, 'TRUNDLE_PAGE_URL names the page');
  browser = await launch(['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  if (browser) await browser.close();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits for `condition` (a function run in the page) to hold, looking every 50 ms, for at most
// `limitMs`: the limit only ends a test that would otherwise hang, it is never what a test checks.
async function waitInPage(page, condition, limitMs, what) {
  const start = Date.now();
  for (;;) {
    if (await page.evaluate(condition)) return;
    if (Date.now() - start > limitMs) throw new Error(`gave up waiting for ${what}`);
    await sleep(50);
  }
}

// A page of its own (a fresh storage unless `context` is given), its console lines collected.
async function openPage(query = '', context = browser) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`page error: ${error.message}`));
  await page.goto(pageUrl + query);
  return { page, lines };
}

function readPpm(path) {
  const bytes = readFileSync(path);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, `${path} is a binary PPM`);
  return { width: Number(header[1]), height: Number(header[2]), rgb: bytes.subarray(header[0].length) };
}

test('the command line of the address reaches the game: --version prints the version', async () => {
  const { page, lines } = await openPage('?args=--version');
  await waitInPage(page, () => typeof Module !== 'undefined' && Module.calledRun === true, 30000, 'the program');
  await sleep(200);
  assert.ok(lines.includes('El Trundlebeak 1.0.0'), `console: ${lines.join(' | ')}`);
  await page.close();
});

test('the first frame of the menu has the desktop\'s pixels', async () => {
  const { page } = await openPage();
  await waitInPage(page, () => typeof Module !== 'undefined' && Module.firstFrame !== undefined, 30000, 'the first frame');
  const shown = await page.evaluate(() => ({
    width: Module.firstFrame.width,
    height: Module.firstFrame.height,
    rgba: Array.from(Module.firstFrame.data),
    at: Module.firstFrameAt,
  }));
  const desktop = readPpm(process.env.TRUNDLE_MENU_FRAME);
  assert.equal(shown.width, desktop.width);
  assert.equal(shown.height, desktop.height);
  let differing = 0;
  for (let i = 0; i < desktop.width * desktop.height; ++i) {
    if (shown.rgba[i * 4] !== desktop.rgb[i * 3] || shown.rgba[i * 4 + 1] !== desktop.rgb[i * 3 + 1] ||
        shown.rgba[i * 4 + 2] !== desktop.rgb[i * 3 + 2])
      ++differing;
  }
  console.log(`figure: first frame shown ${Math.round(shown.at)} ms after the navigation started`);
  console.log(`figure: menu pixels differing from the desktop's: ${differing} of ${desktop.width * desktop.height}`);
  assert.equal(differing, 0);
  // The loop's own pace, over five seconds of real time.
  const first = await page.evaluate(() => [Module._trundle_passes(), performance.now()]);
  await sleep(5000);
  const last = await page.evaluate(() => [Module._trundle_passes(), performance.now()]);
  const perSecond = ((last[0] - first[0]) * 1000) / (last[1] - first[1]);
  console.log(`figure: steps per second in the page: ${perSecond.toFixed(2)}`);
  assert.ok(perSecond > 0, 'the game steps');
  await page.close();
});

test('each committed replay ends in the page as on the desktop', async () => {
  const outcomes = JSON.parse(process.env.TRUNDLE_REPLAY_OUTCOMES || '{}');
  const names = Object.keys(outcomes);
  assert.ok(names.length > 0, 'the desktop\'s outcomes are given');
  for (const name of names) {
    const { page, lines } = await openPage(`?args=--replay+replays/${name}`);
    await waitInPage(page, () => typeof Module !== 'undefined' && Module.calledRun === true, 60000, `replay ${name}`);
    const start = Date.now();
    while (!lines.some((line) => line.startsWith('frame ')) && Date.now() - start < 60000) await sleep(100);
    const played = lines.filter((line) => /^(score|level|frame) /.test(line));
    assert.deepEqual(played, outcomes[name], `${name}; console: ${lines.join(' | ')}`);
    await page.close();
  }
});

test('a game played with keys keeps its score in the browser\'s storage across a reload', async () => {
  const context = await browser.createBrowserContext();
  const { page, lines } = await openPage('', context);
  await waitInPage(page, () => typeof Module !== 'undefined' && Module.firstFrame !== undefined, 30000, 'the first frame');
  await page.keyboard.press('Enter');  // play
  await sleep(300);
  await page.keyboard.down('ArrowLeft');  // off the pebbles, down and out
  // Once the game is over, h enters the score and shows the table; until then it does nothing.
  const start = Date.now();
  let table = null;
  while (table === null && Date.now() - start < 60000) {
    await sleep(500);
    await page.keyboard.press('h');
    table = await page.evaluate((path) => {
      const found = FS.analyzePath(path);
      return found.exists ? FS.readFile(path, { encoding: 'utf8' }) : null;
    }, scoreFile);
  }
  await page.keyboard.up('ArrowLeft');
  assert.ok(table !== null, `a score was saved; console: ${lines.join(' | ')}`);
  assert.match(table, /trund/);
  // Written through to the browser's storage, then read back by a new page of the same browser.
  await waitInPage(page, () => (Module.savedFiles || 0) > 0, 10000, 'the write to the storage');
  await sleep(500);
  await page.close();
  const again = await openPage('', context);
  await waitInPage(again.page, () => typeof Module !== 'undefined' && Module.calledRun === true, 30000, 'the page again');
  const kept = await again.page.evaluate((path) => {
    const found = FS.analyzePath(path);
    return found.exists ? FS.readFile(path, { encoding: 'utf8' }) : null;
  }, scoreFile);
  assert.equal(kept, table);
  await again.page.close();
  await closeContext(browser, context);
});

test('a file one tab saves reaches the other tab of the same browser before it saves its own', async () => {
  const context = await browser.createBrowserContext();
  const first = await openPage('', context);
  const second = await openPage('', context);
  for (const { page } of [first, second])
    await waitInPage(page, () => typeof Module !== 'undefined' && Module.calledRun === true, 30000, 'the page');
  // A save in the first tab, as the game makes one: a file written and closed in the home folder.
  await first.page.evaluate(() => FS.writeFile('/home/web_user/from-the-first-tab.txt', 'kept'));
  await waitInPage(second.page, () => FS.analyzePath('/home/web_user/from-the-first-tab.txt').exists, 10000,
                   'the other tab to read the save in');
  const seen = await second.page.evaluate(() => FS.readFile('/home/web_user/from-the-first-tab.txt', { encoding: 'utf8' }));
  assert.equal(seen, 'kept');
  await first.page.close();
  await second.page.close();
  await closeContext(browser, context);
});
