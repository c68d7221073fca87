'use strict';
// A small app over the npm package as npm packed it, bundled by esbuild and
// by webpack as their users run them, run in Debian's headless Chromium
// under a strict Content Security Policy, from file:// and from a server on
// 127.0.0.1.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { createRequire } = require('node:module');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('../../web/tools/chromium.cjs');
const { writeAppSources, writePage, bundleApp } = require('../../web/tools/bundle_app.cjs');

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'qzt38-bundle-'));
const app = path.join(root, 'app');
const installed = path.join(app, 'node_modules', 'qzt38');
fs.mkdirSync(installed, { recursive: true });
execFileSync('tar', ['-xzf', process.env.QZT38_TARBALL, '-C', installed, '--strip-components=1']);
writeAppSources(app);

// What the app shows, as the package gives it in node.
function expectedResults() {
  const qzt38 = createRequire(path.join(app, 'x.cjs'))('qzt38');
  const bytes = new TextEncoder().encode('Hello\nA1b2\na b\n');
  return {
    encode: qzt38.encode('Hello'), decode: qzt38.decode('pHex9x9x6p'), check: [qzt38.check('A1b2'), qzt38.check('a b')],
    encodeLines: new TextDecoder().decode(qzt38.encodeLines(bytes)), failed: qzt38.checkLines(bytes).failed,
    refused: qzt38.encode('a b') === qzt38.INVALID_INPUT_TEXT, version: qzt38.version,
  };
}

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

// A server of the files under `root` on 127.0.0.1, at a port of its own.
function serve() {
  const server = http.createServer((request, response) => {
    const file = path.join(root, decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    if (!file.startsWith(`${root}${path.sep}`) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let chromium;
let server;
test.before(async () => {
  chromium = await launchChromium();
  server = await serve();
});
test.after(async () => {
  if (server) server.close();
  try {
    if (chromium) await chromium.close();
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
});

// The folder `folder` of the root, from file:// and from the server.
const urlsOf = (folder) => [
  pathToFileURL(path.join(root, folder, 'index.html')).href,
  `http://127.0.0.1:${server.address().port}/${folder}/index.html`,
];

// Opens `url` and gives what the app shows, with every error the page met.
async function run(url) {
  const page = await chromium.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  try {
    const response = await page.goto(url, { waitUntil: 'load' });
    if (url.startsWith('http:')) assert.equal(response.status(), 200, url);
    const shown = await page.$eval('#results', (output) => output.textContent);
    const met = [...errors];
    // The policy is in force: a script of the page's own text is refused.
    const refused = await page.evaluate(() => new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', (event) => resolve(event.effectiveDirective));
      const script = document.createElement('script');
      script.textContent = 'document.title = "inline"';
      document.body.append(script);
    }));
    return { results: shown ? JSON.parse(shown) : null, errors: met, refused };
  } finally {
    await page.close();
  }
}

const expected = expectedResults();
const builds = [['esbuild', 'app.mjs'], ['esbuild', 'app.cjs'], ['webpack', 'app.mjs'], ['webpack', 'app.cjs'],
  ['webpack-browser-field', 'app.mjs']];

for (const [bundler, entry] of builds) {
  test(`${entry} bundled by ${bundler} runs from file:// and from 127.0.0.1`, async () => {
    const folder = `${bundler}-${entry.replace('.', '-')}`;
    const warnings = await bundleApp(bundler, path.join(app, entry), path.join(root, folder));
    assert.deepEqual(warnings, []);
    const bundle = fs.readFileSync(path.join(root, folder, 'bundle.js'), 'utf8');
    // The engine for browsers alone: nothing of node's is in the bundle.
    assert.doesNotMatch(bundle, /require\("(fs|path)"\)|__dirname/);
    for (const url of urlsOf(folder)) {
      const { results, errors, refused } = await run(url);
      assert.deepEqual(errors, [], url);
      assert.deepEqual(results, expected, url);
      assert.equal(refused, 'script-src-elem', url);
    }
  });
}

test('without \'wasm-unsafe-eval\' the policy stops the engine, as the README says', async () => {
  const folder = 'no-wasm';
  await bundleApp('esbuild', path.join(app, 'app.mjs'), path.join(root, folder));
  writePage(path.join(root, folder), "default-src 'none'; script-src 'self'");
  for (const url of urlsOf(folder)) {
    const { results, errors } = await run(url);
    assert.equal(results, null, url);
    assert.ok(errors.some((error) => /WebAssembly/.test(error) && /Content Security Policy|unsafe-eval/.test(error)),
      `${url}: ${errors.join('\n')}`);
  }
});
