'use strict';
// Takes the page's screenshot for the README (doc/web-page.png): the page
// from file:// in Debian's headless Chromium after a round trip that checked
// out, in the light scheme, as wide as the window.
// Usage: node web/tools/screenshot.cjs PAGE_DIR OUT_PNG (puppeteer-core on NODE_PATH)
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./chromium.cjs');

async function main() {
  const [pageDir, out] = process.argv.slice(2);
  if (!pageDir || !out) {
    console.error('usage: node web/tools/screenshot.cjs PAGE_DIR OUT_PNG');
    process.exit(2);
  }
  const chromium = await launchChromium();
  try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 700, height: 400 });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await page.goto(pathToFileURL(path.join(path.resolve(pageDir), 'index.html')).href);
    await page.waitForSelector('html[data-engine="ready"]');
    await page.keyboard.press('Tab');
    await page.keyboard.type('A1b2Hello0');
    await page.keyboard.press('Enter');
    await page.click('#buToOriginal');
    const verdict = await page.$eval('#laCheckMatch', (label) => label.dataset.state);
    if (verdict !== 'match') throw new Error(`the round trip did not check out: ${verdict}`);
    await page.screenshot({ path: out, fullPage: true });
  } finally {
    await chromium.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
