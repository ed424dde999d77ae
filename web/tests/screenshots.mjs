// Screenshots of the page as players see it, for docs/screenshots/: the loading screen, the menu,
// the options and the ending screen on a 1366 x 768 desktop, and the loading screen and the menu
// on a phone (390 x 844 at three device pixels a CSS pixel).
//
//   node web/tests/screenshots.mjs http://127.0.0.1:8000/index.html docs/screenshots
import { join } from 'node:path';
import { launch, sleep, waitInPage, waitForFirstFrame } from './helpers.mjs';

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node web/tests/screenshots.mjs PAGE_URL OUT_FOLDER');
  process.exit(2);
}

const desktop = { width: 1366, height: 768, deviceScaleFactor: 1 };
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
try {
  for (const [name, viewport] of [['desktop', desktop], ['phone', phone]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    // The loading screen part way, on a slow network.
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', { offline: false, latency: 100, downloadThroughput: 200 * 1024, uploadThroughput: 100 * 1024 });
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await waitInPage(page, () => parseFloat(document.getElementById('progress').textContent) >= 0.6, 60000, 'the progress');
    await page.screenshot({ path: join(out, name === 'desktop' ? 'page-loading.png' : 'page-loading-phone.png') });
    await client.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await waitForFirstFrame(page, 60000);
    await sleep(500);
    await page.screenshot({ path: join(out, `page-menu-${name}.png`) });
    if (name === 'desktop') {
      await page.keyboard.press('o');
      await sleep(500);
      await page.screenshot({ path: join(out, 'page-options.png') });
      await page.keyboard.press('Escape');
      await sleep(300);
      await page.keyboard.press('q');
      await waitInPage(page, () => !document.getElementById('ended').hidden, 10000, 'the ending screen');
      await page.screenshot({ path: join(out, 'page-ended.png') });
    }
    await context.close();
  }
} finally {
  await browser.close();
}
