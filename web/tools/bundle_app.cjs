'use strict';
// A small app over the package, bundled for browsers by esbuild or webpack
// as their users run them, with no setting for the package: the app's
// folder holds node_modules/qzt38, its entry and, after bundleApp(), the
// bundle and a page that loads it under a strict Content Security Policy.
const fs = require('node:fs');
const path = require('node:path');

// The app: every call of the package on its first line, the results shown
// in the page for whoever drives it.
const APP_SOURCES = {
  'app.mjs': `import { encode, decode, check, encodeLines, checkLines, INVALID_INPUT_TEXT, version } from 'qzt38';

const bytes = new TextEncoder().encode('Hello\\nA1b2\\na b\\n');
const results = {
  encode: encode('Hello'), decode: decode('pHex9x9x6p'), check: [check('A1b2'), check('a b')],
  encodeLines: new TextDecoder().decode(encodeLines(bytes)), failed: checkLines(bytes).failed,
  refused: encode('a b') === INVALID_INPUT_TEXT, version,
};
document.getElementById('results').textContent = JSON.stringify(results);
`,
  'app.cjs': `const qzt38 = require('qzt38');

const bytes = new TextEncoder().encode('Hello\\nA1b2\\na b\\n');
const results = {
  encode: qzt38.encode('Hello'), decode: qzt38.decode('pHex9x9x6p'), check: [qzt38.check('A1b2'), qzt38.check('a b')],
  encodeLines: new TextDecoder().decode(qzt38.encodeLines(bytes)), failed: qzt38.checkLines(bytes).failed,
  refused: qzt38.encode('a b') === qzt38.INVALID_INPUT_TEXT, version: qzt38.version,
};
document.getElementById('results').textContent = JSON.stringify(results);
`,
};

// What a page needs to run the package: its own scripts, and WebAssembly.
const CSP = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; base-uri 'none'; form-action 'none'";

function writeAppSources(folder) {
  for (const [name, source] of Object.entries(APP_SOURCES)) fs.writeFileSync(path.join(folder, name), source);
}

function writePage(folder, csp = CSP) {
  fs.writeFileSync(path.join(folder, 'index.html'), `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="${csp}">
<title>qzt38 app</title>
</head>
<body>
<output id="results"></output>
<script src="bundle.js"></script>
</body>
</html>
`);
}

function bundleWithEsbuild(entry, outDir) {
  const result = require('esbuild').buildSync({
    entryPoints: [entry], outfile: path.join(outDir, 'bundle.js'), bundle: true, platform: 'browser',
    format: 'iife', minify: true, logLevel: 'silent',
  });
  return result.warnings.map((warning) => warning.text);
}

// `exportsFields: []` makes webpack read no exports, as older bundlers do,
// so that it takes the browser field.
function bundleWithWebpack(entry, outDir, { readExports = true } = {}) {
  const webpack = require('webpack');
  return new Promise((resolve, reject) => {
    webpack({
      mode: 'production', target: 'web', entry, devtool: false,
      output: { path: outDir, filename: 'bundle.js' },
      resolve: readExports ? {} : { exportsFields: [] },
    }, (error, stats) => {
      if (error) return reject(error);
      const info = stats.toJson({ all: false, errors: true, warnings: true });
      if (stats.hasErrors()) return reject(new Error(info.errors.map((e) => e.message).join('\n')));
      return resolve(info.warnings.map((w) => w.message));
    });
  });
}

// Bundles `entry` (a file of the app's folder) into `outDir` with `bundler`
// ('esbuild', 'webpack', or 'webpack-browser-field'), and writes the page
// beside the bundle; gives the bundler's warnings.
async function bundleApp(bundler, entry, outDir) {
  fs.mkdirSync(outDir, { recursive: true });
  let warnings;
  if (bundler === 'esbuild') warnings = bundleWithEsbuild(entry, outDir);
  else if (bundler === 'webpack') warnings = await bundleWithWebpack(entry, outDir);
  else if (bundler === 'webpack-browser-field') warnings = await bundleWithWebpack(entry, outDir, { readExports: false });
  else throw new Error(`no bundler ${bundler}`);
  writePage(outDir);
  return warnings;
}

module.exports = { APP_SOURCES, CSP, writeAppSources, writePage, bundleApp };
