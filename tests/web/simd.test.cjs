'use strict';
// The engine's SIMD build against its scalar build, byte for byte: random
// texts of every length around the vector sizes (16 bytes a vector, windows
// of up to 8 vectors in the batch calls) at every density of escapable
// characters, with bad bytes and CR among them, one at a time and in blocks
// of lines; and the choice between the builds.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const scheme = require('./scheme_texts.cjs');

const createEngine = require(process.env.QZT38_ENGINE);
const { bindEngine } = require(process.env.QZT38_ENGINE_API);

const simd = bindEngine(createEngine);
const scalar = bindEngine(createEngine, { forceScalar: true });
// The same with the smallest kept memory, so that results go through memory
// of their own.
const simdSmall = bindEngine(createEngine, { keptSize: 8 });

// A seeded generator, so that a failure comes back on every run.
let seed = 0x2545f491;
function random() {
  seed ^= seed << 13;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  return (seed >>> 0) / 2 ** 32;
}
const pick = (characters) => characters[Math.floor(random() * characters.length)];
const plain = [...scheme.ALPHANUM].filter((c) => !scheme.ESCAPABLE.includes(c)).join('');
const bytesOf = (text) => Buffer.from(text, 'latin1');

// A text of `length` characters, each escapable with probability
// `escapable`, and now and then a byte outside the scheme.
function randomText(length, escapable, bad) {
  let text = '';
  for (let i = 0; i < length; i += 1) {
    const r = random();
    if (r < bad) text += pick(['-', ' ', '\r', '\x00', '\x80', '\xff', '~']);
    else text += random() < escapable ? pick(scheme.ESCAPABLE) : pick(plain);
  }
  return text;
}

// A less-ambiguous text of `length` body characters: pairs of the escape
// character and a safe one with probability `pairs`, and now and then a
// fault (a lone escape character, a byte outside the body, a pair with an
// unsafe second).
function randomBody(length, pairs, bad) {
  let body = '';
  while (body.length < length) {
    const r = random();
    if (r < bad) body += pick([scheme.ESC_CHAR, '-', '0', 'o', '\x80', `${scheme.ESC_CHAR}z`, '\r']);
    else if (random() < pairs) body += scheme.ESC_CHAR + pick(scheme.ALLOWED.slice(0, scheme.ESCAPABLE.length));
    else body += pick(scheme.ALLOWED.replace(scheme.ESC_CHAR, ''));
  }
  return `p${body.slice(0, length)}p`;
}

// What one call of `engine` makes of `input`: its result and its verdict.
const runOn = (call, input) =>
  call(input.length, (view) => view.set(input), (view, refused) => ({ result: Buffer.from(view).toString('latin1'), refused }));

function sameOneText(input, where) {
  const bytes = bytesOf(input);
  for (const [name, check] of [['encode', false], ['decode', false], ['decodeUtf8', false], ['checkBytes', true]]) {
    const [expected, ...actual] = [scalar, simd, simdSmall].map((engine) =>
      (check ? engine.checkBytes(bytes) : runOn(engine[name], bytes)));
    for (const got of actual) assert.deepEqual(got, expected, `${name} of ${JSON.stringify(input)} (${where})`);
  }
}

const LENGTHS = Array.from({ length: 150 }, (_, i) => i);
const DENSITIES = [0, 0.05, 0.3, 0.7, 1];

test('the builds are the SIMD one where node validates SIMD, and the scalar one when forced', () => {
  assert.equal(simd.simd, true);
  assert.equal(scalar.simd, false);
  assert.equal(createEngine({ forceScalar: true }).simd, false);
});

test('one text at a time: every length to 149, every density, clean and with faults', () => {
  for (const length of LENGTHS) {
    for (const density of DENSITIES) {
      for (const bad of [0, 0.02, 0.2]) {
        sameOneText(randomText(length, density, bad), `text of ${length}, ${density} escapable, ${bad} bad`);
        sameOneText(randomBody(length, density, bad), `body of ${length}, ${density} pairs, ${bad} bad`);
      }
    }
  }
});

// The single calls take the vector passes from 320 bytes on (the
// engine's vectorFrom).
test('one text at a time: long texts, a lone fault at each place of the vectors at both ends', () => {
  for (const length of [319, 320, 321, 335, 336, 337, 350, 1000, 4096 + 7]) {
    for (const density of [0, 0.3, 1]) {
      const text = randomText(length, density, 0);
      sameOneText(text, `text of ${length}`);
      const encoded = runOn(scalar.encode, bytesOf(text)).result;
      sameOneText(encoded, `its encoding, ${encoded.length}`);
      const places = [...Array(48).keys()].flatMap((at) => [at, length - 1 - at]);
      for (const at of places) {
        sameOneText(`${text.slice(0, at)}-${text.slice(at + 1)}`, `text of ${length}, bad at ${at}`);
        sameOneText(`${encoded.slice(0, at)}${scheme.ESC_CHAR}${encoded.slice(at)}`, `encoding, escape at ${at}`);
      }
    }
  }
});

test('one text at a time: texts around 1 MiB, clean and with a fault at either end', () => {
  for (const length of [(1 << 20) - 1, 1 << 20, (1 << 20) + 33]) {
    const text = randomText(length, 0.3, 0);
    const encoded = runOn(scalar.encode, bytesOf(text)).result;
    for (const [input, where] of [
      [text, 'clean'],
      [`-${text.slice(1)}`, 'bad first byte'],
      [`${text.slice(0, -1)}-`, 'bad last byte'],
      [encoded, 'its encoding'],
      [`${encoded.slice(0, -2)}-p`, 'its encoding, bad last body byte'],
    ]) {
      sameOneText(input, `text of ${length}, ${where}`);
    }
  }
});

// A block of `count` lines from make(), each ended by LF or CR LF, the last
// one by nothing now and then.
function randomBlock(count, make) {
  let block = '';
  for (let i = 0; i < count; i += 1) block += make() + (random() < 0.2 ? '\r\n' : '\n');
  if (random() < 0.3) block = block.replace(/\r?\n$/, '');
  return bytesOf(block);
}

function sameBatch(block, where) {
  for (const name of ['encodeLines', 'decodeLines', 'checkLines']) {
    const [expected, ...actual] = [scalar, simd, simdSmall].map((engine) => {
      const { text, count, refused } = engine[name](block);
      return { text: Buffer.from(text).toString('latin1'), count, refused };
    });
    for (const got of actual) assert.deepEqual(got, expected, `${name} of ${where}`);
  }
}

test('blocks of lines: short and mixed lengths, every density, clean and with faults', () => {
  const length = (most) => Math.floor(random() * (most + 1));
  for (const most of [8, 16, 17, 33, 64, 130, 300]) {
    for (const density of DENSITIES) {
      for (const bad of [0, 0.01, 0.1]) {
        const where = `lines up to ${most}, ${density} escapable, ${bad} bad`;
        sameBatch(randomBlock(200, () => randomText(length(most), density, bad)), `texts, ${where}`);
        sameBatch(randomBlock(200, () => randomBody(length(most), density, bad)), `bodies, ${where}`);
      }
    }
  }
  // Lines of every length, ending at every lane of the vectors.
  sameBatch(bytesOf(LENGTHS.map((n) => randomText(n, 0.3, 0)).join('\n')), 'every length');
  sameBatch(bytesOf(LENGTHS.map((n) => randomBody(n, 0.3, 0)).join('\n')), 'every body length');
});

test('the package runs the scalar build when QZT38_FORCE_SCALAR is 1 in the environment', () => {
  const folder = process.env.QZT38_PACKAGE_DIR;
  const enginePath = require.resolve(path.join(folder, 'qzt38-engine.js'));
  for (const [value, forced] of [['1', true], ['0', false], [undefined, false]]) {
    // The package's engine, recording the options it is made with.
    const made = [];
    const real = require(enginePath);
    require.cache[enginePath].exports = (options) => {
      made.push(options.forceScalar);
      return real(options);
    };
    const indexPath = require.resolve(path.join(folder, 'index.cjs'));
    delete require.cache[indexPath];
    if (value === undefined) delete process.env.QZT38_FORCE_SCALAR;
    else process.env.QZT38_FORCE_SCALAR = value;
    try {
      const qzt38 = require(indexPath);
      assert.equal(qzt38.encode('Hello'), 'pHex9x9x6p');
      assert.deepEqual(made, [forced], `QZT38_FORCE_SCALAR=${value}`);
    } finally {
      delete process.env.QZT38_FORCE_SCALAR;
      require.cache[enginePath].exports = real;
      delete require.cache[indexPath];
    }
  }
});
