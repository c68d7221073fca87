'use strict';
// The package in a small app bundled for browsers (web/tools/bundle_app.cjs)
// by esbuild and by webpack, minified as each does for production: the
// gzipped size of each bundle, and its first use in headless Chromium from
// file:// in a fresh browser context (navigation start to the app's results
// shown: every call of the package on its first line, the engine compiled
// on the way), in interleaved rounds beside a bare page of one script.
// Usage: node bench/web_bundle_bench.cjs TARBALL [ROUNDS] (esbuild, webpack, puppeteer-core on NODE_PATH)
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('../web/tools/chromium.cjs');
const { writeAppSources, bundleApp } = require('../web/tools/bundle_app.cjs');

const [tarball, roundsArgument] = process.argv.slice(2);
if (!tarball) {
  console.error('usage: node bench/web_bundle_bench.cjs TARBALL [ROUNDS]');
  process.exit(2);
}
const ROUNDS = Number(roundsArgument || 11);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}`;

async function firstUse(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load' });
    return await page.evaluate(() => {
      if (!document.getElementById('results').textContent) throw new Error('no results');
      return performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd;
    });
  } finally {
    await context.close();
  }
}

async function main() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'qzt38-bundle-bench-'));
  const chromium = await launchChromium({ protocolTimeout: 300000 });
  try {
    const app = path.join(root, 'app');
    const installed = path.join(app, 'node_modules', 'qzt38');
    fs.mkdirSync(installed, { recursive: true });
    execFileSync('tar', ['-xzf', tarball, '-C', installed, '--strip-components=1']);
    writeAppSources(app);
    const bare = path.join(root, 'bare');
    fs.mkdirSync(bare);
    fs.writeFileSync(path.join(bare, 'index.html'), '<!DOCTYPE html><html lang="en"><meta charset="utf-8"><title>bare</title>' +
      '<output id="results"></output><script src="bundle.js"></script>');
    fs.writeFileSync(path.join(bare, 'bundle.js'), 'document.getElementById("results").textContent = "{}";');

    console.log(`machine: ${os.cpus().length} × ${os.cpus()[0].model}; load before: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
    console.log(`chromium: ${await chromium.browser.version()}; ${ROUNDS} interleaved rounds\n`);
    const variants = [['esbuild', 'esbuild --bundle --minify'], ['webpack', 'webpack, production mode']];
    const urls = { bare: pathToFileURL(path.join(bare, 'index.html')).href };
    console.log('The app bundled (bytes):');
    console.log('| bundler | raw | gzip -9 |');
    console.log('|---|---|---|');
    for (const [bundler, label] of variants) {
      const folder = path.join(root, bundler);
      const warnings = await bundleApp(bundler, path.join(app, 'app.mjs'), folder);
      if (warnings.length > 0) throw new Error(warnings.join('\n'));
      const bytes = fs.readFileSync(path.join(folder, 'bundle.js'));
      console.log(`| ${label} | ${bytes.length} | ${zlib.gzipSync(bytes, { level: 9 }).length} |`);
      urls[bundler] = pathToFileURL(path.join(folder, 'index.html')).href;
    }

    const names = Object.keys(urls);
    const times = Object.fromEntries(names.map((name) => [name, []]));
    for (let round = 0; round < ROUNDS; round += 1) {
      for (let i = 0; i < names.length; i += 1) {
        const name = names[(round + i) % names.length];
        times[name].push(await firstUse(chromium.browser, urls[name]));
      }
    }
    console.log('\nFirst use from file:// in a fresh context (navigation start to the results shown, ms):');
    console.log('| page | median | range | ÷ bare page, median | range |');
    console.log('|---|---|---|---|---|');
    for (const name of names) {
      const ratios = times[name].map((t, i) => t / times.bare[i]);
      console.log(`| ${name === 'bare' ? 'bare page of one script' : `the app by ${name}`} | ${median(times[name]).toFixed(1)} | ` +
        `${range(times[name])} | ${median(ratios).toFixed(2)}× | ${range(ratios)}× |`);
    }
    console.log(`\nload after: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  } finally {
    await chromium.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
