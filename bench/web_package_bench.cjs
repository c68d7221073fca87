'use strict';
// The npm package in node: one call a key (encode, decode), the batch of
// keys of 16 (encodeLines) and one long line (encode of 4 Mi characters,
// plain and all escapable), against a baseline package (an earlier build's
// folder) in the same process, in interleaved rounds; medians and ranges of
// the per-round ratios, baseline time ÷ the package's.
// Usage: node bench/web_package_bench.cjs PACKAGE_DIR BASELINE_PACKAGE_DIR [ROUNDS]
// (QZT38_FORCE_SCALAR=1 runs the package's scalar build.)
const os = require('node:os');
const path = require('node:path');

const [packageDir, baselineDir, roundsArgument] = process.argv.slice(2);
if (!packageDir || !baselineDir) {
  console.error('usage: node bench/web_package_bench.cjs PACKAGE_DIR BASELINE_PACKAGE_DIR [ROUNDS]');
  process.exit(2);
}
const ROUNDS = Number(roundsArgument || 11);
const packages = [packageDir, baselineDir].map((folder) => require(path.resolve(folder, 'index.cjs')));

const ALPHANUM = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
let seed = 38;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
const randomText = (length, alphabet) => Array.from({ length }, () => alphabet[Math.floor(random() * alphabet.length)]).join('');
const keys = Array.from({ length: 200000 }, () => randomText(16, ALPHANUM));
const encodedKeys = keys.map((key) => packages[1].encode(key));
const block = Buffer.from(`${keys.join('\n')}\n`);
const long = randomText(1 << 22, ALPHANUM);
const longEscapable = randomText(1 << 22, 'x0oO1lLiI5sS2zZ');

// Each shape: what one run does with a package, and the unit its time is given in.
let sink = 0;
const shapes = [
  ['encode, one call a key of 16', keys.length, 'ns a key', (q) => { for (const key of keys) sink += q.encode(key).length; }],
  ['decode, one call a key', keys.length, 'ns a key', (q) => { for (const text of encodedKeys) sink += q.decode(text).length; }],
  ['encodeLines, keys of 16', keys.length, 'ns a key', (q) => { sink += q.encodeLines(block).length; }],
  ['encode, one line of 4 Mi mixed', long.length, 'ns a byte', (q) => { sink += q.encode(long).length; }],
  ['encode, one line of 4 Mi escapable', long.length, 'ns a byte', (q) => { sink += q.encode(longEscapable).length; }],
  ['check, one line of 4 Mi mixed', long.length, 'ns a byte', (q) => { sink += q.check(long) ? 1 : 0; }],
];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)}`;

console.log(`machine: ${os.cpus().length} × ${os.cpus()[0].model}; load before: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
console.log(`node ${process.version}; ${ROUNDS} interleaved rounds after one warm-up round\n`);
console.log('| shape | package | baseline | unit | baseline ÷ package, median | range |');
console.log('|---|---|---|---|---|---|');
for (const [label, units, unit, run] of shapes) {
  const times = [[], []];
  for (let round = 0; round <= ROUNDS; round += 1) {
    for (const which of round % 2 === 0 ? [0, 1] : [1, 0]) {
      const start = process.hrtime.bigint();
      run(packages[which]);
      if (round > 0) times[which].push(Number(process.hrtime.bigint() - start) / units);
    }
  }
  const ratios = times[1].map((before, i) => before / times[0][i]);
  console.log(`| ${label} | ${median(times[0]).toFixed(2)} | ${median(times[1]).toFixed(2)} | ${unit} | ` +
    `${median(ratios).toFixed(2)}× | ${range(ratios)}× |`);
}
console.log(`\nload after: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} (${sink > 0 ? 'ran' : 'nothing'})`);
