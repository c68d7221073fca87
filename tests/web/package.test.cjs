'use strict';
// The npm package as npm packed it, unpacked into a folder of the test's own
// and loaded by name with require and with import.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { createRequire } = require('node:module');
const { pathToFileURL } = require('node:url');
const { referenceCasesOf, text } = require('./reference_cases.cjs');
const scheme = require('./scheme_texts.cjs');

const { unacceptable } = scheme;

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'qzt38-package-'));
test.after(() => fs.rmSync(root, { recursive: true, force: true }));

function unpack(folder, engine) {
  const target = path.join(root, folder, 'node_modules', 'qzt38');
  fs.mkdirSync(target, { recursive: true });
  execFileSync('tar', ['-xzf', process.env.QZT38_TARBALL, '-C', target, '--strip-components=1']);
  if (engine) fs.copyFileSync(engine, path.join(target, 'qzt38-engine.js'));
  return path.join(root, folder);
}

const consumer = unpack('consumer');
const qzt38 = createRequire(path.join(consumer, 'consumer.cjs'))('qzt38');
// The engine and its calls as the package ships them, for bytes as the page gives them.
const installed = path.join(consumer, 'node_modules', 'qzt38');
const createEngine = require(path.join(installed, 'qzt38-engine.js'));
const { bindEngine } = require(path.join(installed, 'engine_api.js'));
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The cases whose input a string holds: for decode, ASCII, where a byte is
// a character; for decode_utf8, UTF-8.
const ascii = (bytes) => bytes.every((byte) => byte < 0x80);
const stringCases = (call) => referenceCasesOf(call).filter((c) => text(c.input) !== null);
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');

test('the reference cases, strings in and out', () => {
  for (const c of stringCases('encode')) assert.equal(qzt38.encode(text(c.input)), text(c.result), c.where);
  const decoded = [...stringCases('decode').filter((c) => ascii(c.input)), ...stringCases('decode_utf8')];
  for (const c of decoded) assert.equal(qzt38.decode(text(c.input)), text(c.result), c.where);
  for (const [index, character] of [...scheme.ESCAPABLE].entries()) {
    assert.equal(qzt38.encode(character), `p${scheme.ESC_CHAR}${scheme.ALLOWED[index]}p`, character);
  }
  for (const input of [...scheme.ALPHANUM, scheme.ALPHANUM, `${scheme.ALPHANUM}x`.repeat(50)]) {
    assert.equal(qzt38.decode(qzt38.encode(input)), input);
  }
});

test('the reference cases as bytes, through the engine\'s calls', () => {
  const engine = bindEngine(createEngine({}));
  for (const c of referenceCasesOf('encode')) assert.equal(latin1(engine.encodeBytes(c.input)), latin1(c.result), c.where);
  for (const c of referenceCasesOf('decode')) assert.equal(latin1(engine.decodeBytes(c.input)), latin1(c.result), c.where);
});

test('a lone surrogate is a character of its own, named as the text holds it', () => {
  const decoded = [
    ['\ud800x0p', unacceptable('\ud800')], ['\udfff0b', unacceptable('\udfff')], ['\ud83dx4', unacceptable('\ud83d')],
    ['p\ud800p', unacceptable('p')], ['\udc00abc\ud800', 'abc'], ['\ude00x4\ud83d', '0'], ['px4\udc00', '0'],
    ['x4\ud83d', '4'], ['\ud83d\ude00x4\ud800', '0'], ['\ud800', ''], ['a\ud800', ''], ['\ude00\ud83d', ''],
    ['\ud800\ud83d\ude00', ''],
  ];
  for (const [input, expected] of decoded) assert.equal(qzt38.decode(input), expected, JSON.stringify(input));
  for (const input of ['\ud800', 'ab\udc00', '\ude00\ud83d']) {
    assert.equal(qzt38.encode(input), scheme.INVALID_INPUT, JSON.stringify(input));
  }
});

// The reference cases that a block can hold as lines of their own.
const lineCases = (call) => referenceCasesOf(call).filter((c) => !c.input.includes(0x0a) && c.input.at(-1) !== 0x0d);
const block = (parts) => Buffer.concat(parts.flatMap((part) => [part, Buffer.from('\n')]));

test('the batch calls give each line of the reference cases its single-text result', () => {
  for (const [call, lines] of [['encode', qzt38.encodeLines], ['decode', qzt38.decodeLines]]) {
    const cases = lineCases(call);
    assert.equal(latin1(lines(block(cases.map((c) => c.input)))), latin1(block(cases.map((c) => c.result))), call);
  }
});

test('the batch calls convert each line, LF or CRLF ended', () => {
  const lines = encoder.encode('Hello\r\nA1b2\n\na b\n\xe9\nX');
  const encoded = qzt38.encodeLines(lines);
  assert.ok(encoded instanceof Uint8Array);
  const expected = ['pHex9x9x6p', 'pAx8bxGp', 'pp', scheme.INVALID_INPUT, scheme.INVALID_INPUT, 'pXp', ''];
  assert.equal(decoder.decode(encoded), expected.join('\n'));
  const back = decoder.decode(qzt38.decodeLines(encoded));
  assert.equal(back, ['Hello', 'A1b2', '', unacceptable('p'), unacceptable('p'), 'X', ''].join('\n'));
  assert.equal(qzt38.encodeLines(new Uint8Array(0)).length, 0);
  // The bytes are the core's: a byte above 127 names itself in a refusal.
  assert.deepEqual([...qzt38.decodeLines(Uint8Array.of(0xe9, 0x30, 0x62))].slice(-2), [0xe9, 0x0a]);
  const keys = Array.from({ length: 5000 }, (_, i) => `K${i.toString(36)}z0`);
  const batch = decoder.decode(qzt38.encodeLines(encoder.encode(keys.join('\n')))).split('\n');
  assert.deepEqual(batch.slice(0, -1), keys.map(qzt38.encode));
});

test('wrong types throw TypeError', () => {
  for (const call of [qzt38.encode, qzt38.decode]) {
    for (const value of [undefined, null, 42, ['a'], new String('a'), encoder.encode('a')]) {
      assert.throws(() => call(value), TypeError);
    }
  }
  for (const call of [qzt38.encodeLines, qzt38.decodeLines]) {
    for (const value of [undefined, 'abc', [65], new Uint16Array(2), new ArrayBuffer(2)]) {
      assert.throws(() => call(value), TypeError);
    }
    assert.ok(call(Buffer.from('a\n')) instanceof Uint8Array);
  }
});

test('input or result beyond the memory throws RangeError, and the engine goes on', () => {
  const small = createRequire(path.join(unpack('small', process.env.QZT38_SMALL_MEMORY_ENGINE), 'x.cjs'))('qzt38');
  assert.throws(() => small.encodeLines(new Uint8Array(40 << 20).fill(0x41)), RangeError);
  // The input fits, its result does not: every byte escapes to two.
  assert.throws(() => small.encodeLines(new Uint8Array(12 << 20).fill(0x30)), RangeError);
  assert.throws(() => small.encode('0'.repeat(12 << 20)), RangeError);
  assert.equal(small.encode('Hello'), 'pHex9x9x6p');
  assert.equal(small.decodeLines(new Uint8Array(8 << 20).fill(0x41)).length, (8 << 20) - 2 + 1);
});

test('loads with import and with require, with the project version', async () => {
  fs.writeFileSync(path.join(consumer, 'consumer.mjs'),
    "import qzt38, { encode, decode, encodeLines, decodeLines, version } from 'qzt38';\n" +
    'export { qzt38, encode, decode, encodeLines, decodeLines, version };\n');
  const esm = await import(pathToFileURL(path.join(consumer, 'consumer.mjs')).href);
  assert.equal(esm.encode('Hello'), 'pHex9x9x6p');
  assert.equal(esm.qzt38.decode('pAx8bxGp'), 'A1b2');
  assert.equal(esm.decodeLines, qzt38.decodeLines);
  const manifest = JSON.parse(execFileSync('tar', ['-xzOf', process.env.QZT38_TARBALL, 'package/package.json']));
  assert.equal(manifest.version, process.env.QZT38_VERSION);
  assert.equal(esm.version, manifest.version);
  assert.equal(path.basename(process.env.QZT38_TARBALL), `qzt38-${manifest.version}.tgz`);
  // Loading leaves node's own handling of errors alone.
  const events = ['uncaughtException', 'unhandledRejection', 'exit'];
  const child = spawnSync(process.execPath, ['-e',
    `require('qzt38'); console.log(${JSON.stringify(events)}.map((e) => process.listenerCount(e)).join())`],
  { cwd: consumer, encoding: 'utf8', timeout: 20000 });
  assert.equal(child.stdout.trim(), '0,0,0', child.stderr);
});

test('the TypeScript declarations type both module kinds', () => {
  const typed = path.join(consumer, 'typed');
  fs.mkdirSync(typed);
  fs.writeFileSync(path.join(typed, 'use.mts'),
    "import qzt38, { encode, encodeLines } from 'qzt38';\n" +
    "const text: string = encode('a') + qzt38.decode('pap');\n" +
    "const bytes: Uint8Array = encodeLines(new Uint8Array(1));\nexport { text, bytes };\n");
  fs.writeFileSync(path.join(typed, 'use.cts'),
    "import qzt38 = require('qzt38');\nexport const text: string = qzt38.decode(qzt38.version);\n");
  fs.writeFileSync(path.join(typed, 'wrong.mts'),
    "import { encode, decodeLines } from 'qzt38';\nencode(1);\nconst s: string = decodeLines(new Uint8Array(1));\n");
  const tsc = (...files) => spawnSync(process.execPath, [process.env.QZT38_TSC, '--noEmit', '--strict',
    '--module', 'node16', '--moduleResolution', 'node16', '--lib', 'es2022', ...files],
  { cwd: typed, encoding: 'utf8', timeout: 50000 });
  const good = tsc('use.mts', 'use.cts');
  assert.equal(good.status, 0, good.stdout + good.stderr);
  const wrong = tsc('wrong.mts');
  assert.notEqual(wrong.status, 0);
  assert.match(wrong.stdout, /wrong\.mts\(2,8\).*TS2345/);
  assert.match(wrong.stdout, /wrong\.mts\(3,7\).*TS2322/);
});
