'use strict';
// The page's engine in headless Chromium, from file://:
//   - encoding 1 M random 16-character keys with the WebAssembly batch call
//     against a plain JavaScript implementation (a lookup table and string
//     building), in interleaved rounds, with the median and range of the
//     per-round ratios;
//   - the first use of the page (load, engine ready, one conversion) against
//     a bare page of three fields, in a fresh browser context each round;
//   - the gzipped size of everything the page loads.
// Given a second page (an earlier build's), the encoding rounds run every
// variant on both pages, and the per-round ratios of the two are printed too.
// Usage: node bench/web_bench.cjs PAGE_DIR [ROUNDS] [BASELINE_PAGE_DIR]
// (puppeteer-core on NODE_PATH)
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('../web/tools/chromium.cjs');

const [pageDir, roundsArgument, baselineDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node bench/web_bench.cjs PAGE_DIR [ROUNDS]');
  process.exit(2);
}
const ROUNDS = Number(roundsArgument || 11);
const KEYS = 1000000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)}`;

// Runs in the page: builds the keys, then times one variant by name.
function setUpThroughput(keyCount) {
  const ALPHANUM = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
  let seed = 38;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const keys = Array.from({ length: keyCount }, () => {
    let key = '';
    for (let i = 0; i < 16; i += 1) key += ALPHANUM[Math.floor(random() * 62)];
    return key;
  });
  const block = new TextEncoder().encode(`${keys.join('\n')}\n`);

  // What a web developer would write: a table from character code to its
  // text in the scheme, and a string built per key.
  const INVALID = 'pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p';
  const TABLE = new Array(128).fill(null);
  for (const c of ALPHANUM) TABLE[c.charCodeAt(0)] = c;
  const ESCAPABLE = 'x0oO1lLiI5sS2zZ';
  const SAFE = '346789ABCDEFGHJ';
  for (let n = 0; n < ESCAPABLE.length; n += 1) TABLE[ESCAPABLE.charCodeAt(n)] = `x${SAFE[n]}`;
  function encodePlain(text) {
    let out = 'p';
    for (let i = 0; i < text.length; i += 1) {
      const code = text.charCodeAt(i);
      const part = code < 128 ? TABLE[code] : null;
      if (part === null) return INVALID;
      out += part;
    }
    return `${out}p`;
  }

  const engine = qzt38EngineApi.bindEngine(createQzt38Engine);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const readLong = (view) => decoder.decode(view);
  const variants = {
    plain: () => keys.map(encodePlain),
    wasmBatch: () => engine.encodeLines(block).text,
    wasmBatchStrings: () =>
      decoder.decode(engine.encodeLines(encoder.encode(keys.join('\n'))).text).split('\n').slice(0, -1),
    // What the package's encode() does for a key (before the engine had
    // string calls, the call through views, for runs against older pages).
    wasmPerKey: engine.encodeString
      ? () => keys.map((key) => engine.encodeString(key, readLong))
      : () => keys.map((key) =>
        engine.encode(key.length, (view) => encoder.encodeInto(key, view), (view) => decoder.decode(view))),
  };
  // Every variant gives the same texts.
  const expected = variants.plain();
  const fromBatch = decoder.decode(variants.wasmBatch()).split('\n').slice(0, -1);
  const same = (texts) => texts.length === expected.length && texts.every((t, i) => t === expected[i]);
  if (!same(fromBatch) || !same(variants.wasmBatchStrings()) || !same(variants.wasmPerKey())) {
    throw new Error('the variants disagree');
  }
  window.qzt38Bench = (name) => {
    const start = performance.now();
    const result = variants[name]();
    const elapsed = performance.now() - start;
    if (result.length === 0) throw new Error('no result');
    return elapsed;
  };
}

// Which build of the engine the page runs.
async function simdOf(browser, pageUrl) {
  const page = await browser.newPage();
  await page.goto(pageUrl);
  const simd = await page.evaluate(() => qzt38EngineApi.bindEngine(createQzt38Engine).simd);
  await page.close();
  return simd === true ? 'SIMD' : simd === false ? 'scalar' : 'scalar (no choice of builds)';
}

const VARIANTS = ['plain', 'wasmBatch', 'wasmBatchStrings', 'wasmPerKey'];

// The times of every variant on each page of pageUrls, in rounds that run
// each (page, variant) once, in an order rotated from round to round.
async function throughput(browser, pageUrls) {
  const pages = [];
  for (const url of pageUrls) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.evaluate(setUpThroughput, KEYS);
    pages.push(page);
  }
  const runs = pages.flatMap((page, which) => VARIANTS.map((name) => ({ page, which, name })));
  const times = pages.map(() => Object.fromEntries(VARIANTS.map((name) => [name, []])));
  for (let round = 0; round < ROUNDS; round += 1) {
    for (let i = 0; i < runs.length; i += 1) {
      const { page, which, name } = runs[(round + i) % runs.length];
      times[which][name].push(await page.evaluate((n) => window.qzt38Bench(n), name));
    }
  }
  for (const page of pages) await page.close();
  return times;
}

// Load, the engine ready (the page's scripts run before DOMContentLoaded),
// then one conversion: a key in the original and a press of button 2.
async function firstUse(browser, url, convert) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load' });
    return await page.evaluate((withConversion) => {
      const [navigation] = performance.getEntriesByType('navigation');
      const field = document.getElementById('eAmbigOrig');
      field.value = 'Hello';
      field.dispatchEvent(new InputEvent('input', { bubbles: true }));
      const start = performance.now();
      document.getElementById('buToLessAmbig').click();
      const converted = performance.now();
      if (withConversion && document.getElementById('eLessAmbig').value !== 'pHex9x9x6p') {
        throw new Error('no conversion');
      }
      return { ready: navigation.domContentLoadedEventEnd, firstUse: navigation.domContentLoadedEventEnd + converted - start };
    }, convert);
  } finally {
    await context.close();
  }
}

function barePage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qzt38-bare-page-'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!DOCTYPE html><html lang="en"><meta charset="utf-8">' +
    '<title>bare</title><input id="eAmbigOrig"><button id="buToLessAmbig">2</button><input id="eLessAmbig">' +
    '<script>document.getElementById("buToLessAmbig").onclick = () => {' +
    'document.getElementById("eLessAmbig").value = document.getElementById("eAmbigOrig").value; };</script>');
  return folder;
}

function pageSizes() {
  const files = ['index.html', 'page.css', 'page.js', 'engine_api.js', 'qzt38-engine-web.js'];
  return files.map((name) => {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    return { name, raw: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  });
}

async function main() {
  const pageUrl = pathToFileURL(path.join(path.resolve(pageDir), 'index.html')).href;
  const bare = barePage();
  const chromium = await launchChromium({ protocolTimeout: 300000 });
  try {
    console.log(`machine: ${os.cpus().length} × ${os.cpus()[0].model}; load before: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
    console.log(`chromium: ${await chromium.browser.version()}; ${ROUNDS} interleaved rounds\n`);
    console.log(`engine build: ${await simdOf(chromium.browser, pageUrl)}\n`);

    const baselineUrl = baselineDir && pathToFileURL(path.join(path.resolve(baselineDir), 'index.html')).href;
    if (baselineUrl) console.log(`baseline engine build: ${await simdOf(chromium.browser, baselineUrl)}\n`);
    const [times, baselineTimes] = await throughput(chromium.browser, baselineUrl ? [pageUrl, baselineUrl] : [pageUrl]);
    const labels = [['plain', 'plain JavaScript, string in, string out'],
      ['wasmBatch', 'WebAssembly batch, bytes in, bytes out'],
      ['wasmBatchStrings', 'WebAssembly batch, with join, TextEncoder/Decoder and split'],
      ['wasmPerKey', 'WebAssembly, one call a key (the package\'s encode())']];
    console.log(`Encoding ${KEYS} random 16-character keys (ms; ratio = plain JavaScript / variant, per round):`);
    console.log('| variant | median ms | range ms | ratio median | ratio range |');
    console.log('|---|---|---|---|---|');
    for (const [name, label] of labels) {
      const ratios = times.plain.map((plain, i) => plain / times[name][i]);
      console.log(`| ${label} | ${median(times[name]).toFixed(1)} | ${range(times[name])} | ` +
        `${median(ratios).toFixed(2)}× | ${range(ratios)}× |`);
    }
    if (baselineTimes) {
      console.log('\nThe same on the baseline page, and its time ÷ this page\'s, per round:');
      console.log('| variant | baseline median ms | range ms | speed-up median | speed-up range |');
      console.log('|---|---|---|---|---|');
      for (const [name, label] of labels) {
        const ratios = baselineTimes[name].map((before, i) => before / times[name][i]);
        console.log(`| ${label} | ${median(baselineTimes[name]).toFixed(1)} | ${range(baselineTimes[name])} | ` +
          `${median(ratios).toFixed(2)}× | ${range(ratios)}× |`);
      }
    }

    // The page, the bare one and the baseline page where there is one, in
    // rotated order.
    const bareUrl = pathToFileURL(path.join(bare, 'index.html')).href;
    const pages = [['qzt38 page', pageUrl, true], ['bare page of three controls', bareUrl, false]];
    if (baselineUrl) pages.push(['baseline qzt38 page', baselineUrl, true]);
    const uses = pages.map(() => []);
    for (let round = 0; round < ROUNDS; round += 1) {
      for (let i = 0; i < pages.length; i += 1) {
        const which = (round + i) % pages.length;
        uses[which].push(await firstUse(chromium.browser, pages[which][1], pages[which][2]));
      }
    }
    const bareUses = uses[1].map((b) => b.firstUse);
    console.log('\nFirst use from file:// in a fresh context (navigation start to engine ready, plus one conversion):');
    console.log('| page | ready median ms | first use median ms | range ms | ratio to bare page | ratio range |');
    console.log('|---|---|---|---|---|---|');
    pages.forEach(([label], which) => {
      const firstUses = uses[which].map((p) => p.firstUse);
      const ratios = firstUses.map((t, i) => t / bareUses[i]);
      console.log(`| ${label} | ${median(uses[which].map((p) => p.ready)).toFixed(1)} | ${median(firstUses).toFixed(1)} | ` +
        `${range(firstUses)} | ${median(ratios).toFixed(2)}× | ${range(ratios)}× |`);
    });

    const sizes = pageSizes();
    console.log('\nWhat the page loads (bytes):');
    console.log('| file | raw | gzip -9 |');
    console.log('|---|---|---|');
    for (const { name, raw, gzipped } of sizes) console.log(`| ${name} | ${raw} | ${gzipped} |`);
    const total = (key) => sizes.reduce((sum, file) => sum + file[key], 0);
    console.log(`| all | ${total('raw')} | ${total('gzipped')} (${(total('gzipped') / 1024).toFixed(1)} KiB) |`);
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
