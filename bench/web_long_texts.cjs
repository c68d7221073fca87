'use strict';
// The page with a long text in headless Chromium, from file://: a paste of
// SIZE characters of `x` into the original, Enter there (its encoding, twice
// as long, into the second field), and Enter on button 3 (the decoding back
// and the verdict). Each press is timed in the page from its keydown to the
// frame after its last field holds its text. Beside it, in the same
// interleaved rounds, the same presses on a bare page of the same fields
// that only sets them to the same texts: what Chromium itself needs for a
// field of that size.
// Usage: node bench/web_long_texts.cjs PAGE_DIR [ROUNDS] [SIZE] (puppeteer-core on NODE_PATH)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('../web/tools/chromium.cjs');

const [pageDir, roundsArgument, sizeArgument] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node bench/web_long_texts.cjs PAGE_DIR [ROUNDS] [SIZE]');
  process.exit(2);
}
const ROUNDS = Number(roundsArgument || 5);
const SIZE = Number(sizeArgument || 10 * 1024 * 1024);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`;

// The bare page: the page itself, its markup and style, with a script that
// only sets the fields. Enter in the original and on button 3 set them to
// the texts the page gives: `x` escapes to `x3`, framed by `p`.
function barePage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qzt38-bare-long-'));
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  const scripts = /(<script src="[^"]+"><\/script>\s*)+/;
  if (!scripts.test(html)) throw new Error('no scripts in the page');
  fs.writeFileSync(path.join(folder, 'index.html'), html.replace(scripts, '<script src="bare.js"></script>\n'));
  fs.copyFileSync(path.join(pageDir, 'page.css'), path.join(folder, 'page.css'));
  fs.writeFileSync(path.join(folder, 'bare.js'), `
const field = (id) => document.getElementById(id);
field('eAmbigOrig').addEventListener('keydown', (event) => {
  if (event.key === 'Enter') field('eLessAmbig').value = \`p\${'x3'.repeat(field('eAmbigOrig').value.length)}p\`;
});
field('buToOriginal').addEventListener('click', () => {
  field('eOrigFrmLessAmbig').value = 'x'.repeat((field('eLessAmbig').value.length - 2) / 2);
  field('laCheckMatch').dataset.state = 'match';
});
document.documentElement.dataset.engine = 'ready';
`);
  return folder;
}

// Runs in the page: the time from the next keydown to the frame after the
// field `id` holds `length` characters (and, for button 3, the verdict).
function timeNextPress(id, length, verdict) {
  return new Promise((resolve) => {
    const field = document.getElementById(id);
    const done = () => field.value.length === length &&
      (!verdict || document.getElementById('laCheckMatch').dataset.state === 'match');
    const listener = (event) => {
      if (event.key === 'Control') return;
      document.removeEventListener('keydown', listener, true);
      const start = performance.now();
      const poll = () => {
        if (!done()) {
          setTimeout(poll, 0);
          return;
        }
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      };
      setTimeout(poll, 0);
    };
    document.addEventListener('keydown', listener, true);
  });
}

async function press(page, keys, id, length, verdict) {
  const timing = page.evaluate(timeNextPress, id, length, verdict);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  for (const key of keys) await page.keyboard.down(key);
  for (const key of [...keys].reverse()) await page.keyboard.up(key);
  return timing;
}

// One round on one page: the paste, Enter, button 3.
async function round(browser, url) {
  const page = await browser.newPage();
  try {
    await page.goto(url);
    await page.waitForSelector('html[data-engine="ready"]');
    await page.evaluate((size) => navigator.clipboard.writeText('x'.repeat(size)), SIZE);
    await page.focus('#eAmbigOrig');
    const paste = await press(page, ['Control', 'KeyV'], 'eAmbigOrig', SIZE, false);
    const enter = await press(page, ['Enter'], 'eLessAmbig', 2 * SIZE + 2, false);
    await page.focus('#buToOriginal');
    const button3 = await press(page, ['Enter'], 'eOrigFrmLessAmbig', SIZE, true);
    return { paste, enter, button3 };
  } finally {
    await page.close();
  }
}

async function main() {
  const pageUrl = pathToFileURL(path.join(path.resolve(pageDir), 'index.html')).href;
  const bare = barePage();
  const bareUrl = pathToFileURL(path.join(bare, 'index.html')).href;
  const chromium = await launchChromium({ protocolTimeout: 300000 });
  try {
    await chromium.browser.defaultBrowserContext().overridePermissions('file://', ['clipboard-read', 'clipboard-write',
      'clipboard-sanitized-write']);
    console.log(`machine: ${os.cpus().length} × ${os.cpus()[0].model}; load before: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
    console.log(`chromium: ${await chromium.browser.version()}; ${ROUNDS} interleaved rounds; ${SIZE} characters\n`);
    const times = { page: [], bare: [] };
    for (let i = 0; i < ROUNDS; i += 1) {
      for (const which of i % 2 === 0 ? ['page', 'bare'] : ['bare', 'page']) {
        times[which].push(await round(chromium.browser, which === 'page' ? pageUrl : bareUrl));
      }
    }
    console.log('| press | page median ms | range | bare page median ms | range | page − bare, median ms | range |');
    console.log('|---|---|---|---|---|---|---|');
    for (const [key, label] of [['paste', `Ctrl+V of ${SIZE} characters into the original`],
      ['enter', 'Enter in the original'], ['button3', 'Enter on button 3']]) {
      const page = times.page.map((t) => t[key]);
      const bareTimes = times.bare.map((t) => t[key]);
      const beyond = page.map((t, i) => t - bareTimes[i]);
      console.log(`| ${label} | ${median(page).toFixed(0)} | ${range(page)} | ${median(bareTimes).toFixed(0)} | ` +
        `${range(bareTimes)} | ${median(beyond).toFixed(0)} | ${range(beyond)} |`);
    }
    console.log(`\nload after: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  } finally {
    await chromium.close();
    fs.rmSync(bare, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
