// The player's files in the browser, in headless Chromium: what the page's address may not
// choose, and (below) saves that are never lost.
//
// Run by scripts/check_web.sh (see page.test.mjs for what it passes in).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  closeContext,
  pageUrl, scoreFile, settingsFile, launch, sleep, waitInPage, openPage, waitForFirstFrame, playAndSave, fileText,
} from './helpers.mjs';

let browser;

before(async () => {
  assert.ok(pageUrl, 'TRUNDLE_PAGE_URL names the page');
  browser = await launch(['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  if (browser) await browser.close();
});

test('the address names no file or folder of the player\'s: --scores and --data-dir are told once and left out', async () => {
  const context = await browser.createBrowserContext();
  // The settings are made first, by a visit of the page.
  const first = await openPage(pageUrl, context);
  await waitForFirstFrame(first.page);
  await first.page.keyboard.press('s');  // sound off: a settings file with a line of its own
  await waitInPage(first.page, (path) => FS.analyzePath(path).exists, 10000, 'the settings file', settingsFile);
  const settings = await fileText(first.page, settingsFile);
  await first.page.close();
  const { page, lines } = await openPage(`${pageUrl}?args=--scores+${settingsFile}+--data-dir+/home/web_user`, context);
  await waitForFirstFrame(page);
  assert.ok(await playAndSave(page), `a score was saved; console: ${lines.join(' | ')}`);
  const told = lines.filter((line) => /--scores/.test(line));
  assert.equal(told.length, 1, lines.join(' | '));
  assert.match(told[0], /--data-dir and --scores ignored/);
  assert.equal(await fileText(page, settingsFile), settings, 'the settings file is as it was');
  assert.match(await fileText(page, scoreFile), /trund/);
  await page.close();
  await closeContext(browser, context);
});

test('?args=--replay says it needs an argument', async () => {
  const { page, lines } = await openPage(`${pageUrl}?args=--replay`, browser);
  await waitInPage(page, () => !document.getElementById('ended').hidden, 30000, 'the program to end');
  const said = await page.evaluate(() => document.getElementById('ended-lines').textContent);
  assert.match(said, /--replay.*needs an argument/, `${said}; console: ${lines.join(' | ')}`);
  assert.ok(!lines.some((line) => /--headless: cannot be read/.test(line)), lines.join(' | '));
  await page.close();
});

test('?args=--fullscreen, which the browser refuses without a key, is not remembered', async () => {
  const context = await browser.createBrowserContext();
  // Headless Chromium grants full screen without a key: refused here as a browser does when the
  // page asks without the player's key, click or tap.
  const { page, lines } = await openPage(`${pageUrl}?args=--fullscreen`, context, (fresh) => fresh.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'userActivation', { value: { isActive: false, hasBeenActive: false } });
    Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('Permissions check failed'));
  }));
  await waitForFirstFrame(page);
  await sleep(500);
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  const settings = (await fileText(page, settingsFile)) || '';
  assert.doesNotMatch(settings, /fullscreen=on/, settings);
  await page.close();
  // The next visit asks for no full screen and says nothing of one.
  const again = await openPage(pageUrl, context);
  await waitForFirstFrame(again.page);
  await sleep(500);
  assert.ok(!again.lines.some((line) => /[Ff]ull screen/.test(line)), again.lines.join(' | '));
  assert.doesNotMatch((await fileText(again.page, settingsFile)) || '', /fullscreen=on/);
  await again.page.close();
  await closeContext(browser, context);
  assert.ok(!lines.some((line) => /page error/.test(line)), lines.join(' | '));
});

// What the browser's storage keeps at `path`: read by the page started again (a new document of
// the same browser context, which reads the storage in), then closed.
async function keptInStorage(page, path) {
  await page.goto(pageUrl);
  await waitInPage(page, () => typeof Module !== 'undefined' && Module.calledRun === true, 30000, 'the page');
  const text = await fileText(page, path);
  await page.close();
  return text;
}

const notes = () => document.getElementById('notes').textContent;

test('two tabs saving at the same moment keep both scores', async () => {
  const context = await browser.createBrowserContext();
  const tabs = [await openPage(pageUrl, context), await openPage(pageUrl, context)];
  // (A tab in the background draws no frame: each is waited for until its game has started.)
  for (const { page } of tabs)
    await waitInPage(page, () => typeof Module !== 'undefined' && Module.calledRun === true, 30000, 'the tab');
  // Each tab saves its own table, as a game of its own does, within the same few milliseconds.
  await Promise.all(tabs.map(({ page }, i) => page.evaluate((path, table) => {
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, table);
  }, scoreFile, i === 0 ? 'alpha\n50\n' : 'beta\n70\n')));
  for (const { page } of tabs) {
    await waitInPage(page, () => (Module.savedFiles || 0) > 0, 10000, 'the tab\'s save');
    await waitInPage(page, (path) => /alpha/.test(FS.readFile(path, { encoding: 'utf8' })) &&
                     /beta/.test(FS.readFile(path, { encoding: 'utf8' })), 10000, 'both scores in each tab', scoreFile);
  }
  await tabs[1].page.close();
  assert.equal(await keptInStorage(tabs[0].page, scoreFile), 'beta\n70\nalpha\n50\n');
  await closeContext(browser, context);
});

test('a full storage quota is told on the page and in the game, retried, and the save kept once there is room', async () => {
  const context = await browser.createBrowserContext();
  const { page, lines } = await openPage(pageUrl, context);
  await waitForFirstFrame(page);
  const origin = new URL(pageUrl).origin;
  const client = await page.createCDPSession();
  await client.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await page.evaluate((path) => {
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, 'gamma\n30\n');
  }, scoreFile);
  await waitInPage(page, (text) => document.getElementById('notes').textContent.includes(text), 20000,
                   'the failed save to be told', 'The browser did not keep the last save');
  // The game's next save is refused as on a write-protected disk, so the game says so.
  const refused = await page.evaluate((path) => {
    try {
      FS.writeFile(path + '.next', 'x');
      return 'written';
    } catch (error) {
      return error.errno;
    }
  }, scoreFile);
  assert.equal(refused, 2, 'EACCES (2 in the browser\'s C library)');
  // Room again: the next try keeps the save, and the page says nothing more.
  await client.send('Storage.overrideQuotaForOrigin', { origin });
  await waitInPage(page, () => (Module.savedFiles || 0) > 0, 60000, 'the retry');
  await waitInPage(page, (text) => !document.getElementById('notes').textContent.includes(text), 10000,
                   'the note to go', 'did not keep');
  console.log(`figure: failed writes before the quota was lifted: ${await page.evaluate(() => Module.storageFailures)}`);
  assert.ok(lines.some((line) => /did not keep the game's files/.test(line)), lines.join(' | '));
  await client.detach();
  assert.equal(await keptInStorage(page, scoreFile), 'gamma\n30\n');
  await closeContext(browser, context);
});

test('storage cleared while the page is open is told, and the files are written again', async () => {
  const context = await browser.createBrowserContext();
  const { page } = await openPage(pageUrl, context);
  await waitForFirstFrame(page);
  await page.evaluate((path) => {
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, 'delta\n40\n');
  }, scoreFile);
  await waitInPage(page, () => (Module.savedFiles || 0) > 0, 10000, 'the save');
  const client = await page.createCDPSession();
  await client.send('Storage.clearDataForOrigin', { origin: new URL(pageUrl).origin, storageTypes: 'indexeddb' });
  await waitInPage(page, (text) => document.getElementById('notes').textContent.includes(text), 20000,
                   'the clearing to be told', 'was cleared while the game was open');
  await waitInPage(page, () => (Module.savedFiles || 0) > 1, 20000, 'the files written again');
  await client.detach();
  assert.equal(await keptInStorage(page, scoreFile), 'delta\n40\n');
  await closeContext(browser, context);
});

test('a reload during a write loses nothing: the next start finishes it', async () => {
  const context = await browser.createBrowserContext();
  const { page } = await openPage(pageUrl, context);
  await waitForFirstFrame(page);
  // The write held where it waits for the tabs' lock (held here as another tab's save would
  // hold it), and the page reloaded meanwhile.
  await page.evaluate(() => new Promise((held) => {
    navigator.locks.request('trundlebeak-files', () => {
      held();
      return new Promise(() => {});
    });
  }));
  await page.evaluate((path) => {
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, 'epsilon\n60\n');
    setTimeout(() => window.location.reload(), 100);
  }, scoreFile);
  await waitInPage(page, () => typeof Module !== 'undefined' && Module.firstFrame !== undefined &&
                   performance.getEntriesByType('navigation')[0].type === 'reload', 30000, 'the page again');
  assert.equal(await fileText(page, scoreFile), 'epsilon\n60\n');
  assert.ok(await page.evaluate(() => Module.journalsFinished >= 1));
  await waitInPage(page, () => (Module.savedFiles || 0) > 0, 10000, 'the write finished');
  assert.equal(await keptInStorage(page, scoreFile), 'epsilon\n60\n');
  await closeContext(browser, context);
});
