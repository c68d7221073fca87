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
  for (const c of stringCases('check')) assert.equal(qzt38.check(text(c.input)), c.accepted, c.where);
  for (const [index, character] of [...scheme.ESCAPABLE].entries()) {
    assert.equal(qzt38.encode(character), `p${scheme.ESC_CHAR}${scheme.ALLOWED[index]}p`, character);
  }
  for (const input of [...scheme.ALPHANUM, scheme.ALPHANUM, `${scheme.ALPHANUM}x`.repeat(50)]) {
    assert.equal(qzt38.decode(qzt38.encode(input)), input);
  }
});

// One call of the engine on `input`: its result and its verdict.
const runOn = (call, input) =>
  call(input.length, (view) => view.set(input), (view, refused) => ({ result: latin1(view), accepted: !refused }));

test('the reference cases as bytes, with their verdicts, through the engine\'s calls', () => {
  // Kept memory of the calls' own size and of a few bytes, so that most
  // results go to memory of the size the call measured.
  for (const engine of [bindEngine(createEngine), bindEngine(createEngine, { keptSize: 8 })]) {
    for (const [call, run] of [['encode', engine.encode], ['decode', engine.decode], ['decode_utf8', engine.decodeUtf8]]) {
      for (const c of referenceCasesOf(call)) {
        assert.deepEqual(runOn(run, c.input), { result: latin1(c.result), accepted: c.accepted }, c.where);
      }
    }
    for (const c of referenceCasesOf('check')) assert.equal(engine.checkBytes(c.input), c.accepted, c.where);
    // What the page calls.
    for (const c of referenceCasesOf('encode')) assert.equal(latin1(engine.encodeBytes(c.input)), latin1(c.result), c.where);
    for (const c of referenceCasesOf('decode')) assert.equal(latin1(engine.decodeBytes(c.input)), latin1(c.result), c.where);
  }
});

test('long texts in and out, their results measured by the engine', () => {
  for (const size of [1, 4096, 1 << 16, (1 << 16) + 1, 300000]) {
    const key = 'Ab'.repeat(size);
    assert.equal(qzt38.encode(key), `p${key}p`, size);
    assert.equal(qzt38.decode(`p${key}p`), key, size);
    assert.equal(qzt38.check(key), true, size);
    assert.equal(qzt38.decode(`é${'x4'.repeat(size)}é`), '0'.repeat(size), size);
    assert.equal(qzt38.decode(`é${key}.pé`), unacceptable('é'), size);
    assert.equal(qzt38.check(`${key}é`), false, size);
  }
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
    assert.equal(qzt38.check(input), false, JSON.stringify(input));
  }
});

// The reference cases that a block can hold as lines of their own.
const lineCases = (call) => referenceCasesOf(call).filter((c) => !c.input.includes(0x0a) && c.input.at(-1) !== 0x0d);
const block = (parts) => Buffer.concat(parts.flatMap((part) => [part, Buffer.from('\n')]));

test('the batch calls give each line of the reference cases its single-text result and verdict', () => {
  const engine = bindEngine(createEngine);
  const refusedOf = (cases) => cases.flatMap((c, index) => (c.accepted ? [] : [index]));
  for (const [call, lines, engineLines] of [['encode', qzt38.encodeLines, engine.encodeLines],
    ['decode', qzt38.decodeLines, engine.decodeLines]]) {
    const cases = lineCases(call);
    const input = block(cases.map((c) => c.input));
    assert.equal(latin1(lines(input)), latin1(block(cases.map((c) => c.result))), call);
    const { count, refused } = engineLines(input);
    assert.deepEqual({ count, refused }, { count: cases.length, refused: refusedOf(cases) }, call);
  }
  const checks = lineCases('check');
  const input = block(checks.map((c) => c.input));
  const { encodings, failed } = qzt38.checkLines(input);
  assert.equal(latin1(encodings), latin1(qzt38.encodeLines(input)));
  assert.deepEqual(failed, refusedOf(checks));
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
  assert.deepEqual(qzt38.checkLines(lines), { encodings: encoded, failed: [3, 4] });
  assert.deepEqual(qzt38.checkLines(new Uint8Array(0)), { encodings: new Uint8Array(0), failed: [] });
  // The bytes are the core's: a byte above 127 names itself in a refusal.
  assert.deepEqual([...qzt38.decodeLines(Uint8Array.of(0xe9, 0x30, 0x62))].slice(-2), [0xe9, 0x0a]);
  const keys = Array.from({ length: 5000 }, (_, i) => `K${i.toString(36)}z0${i % 7 ? '' : '-'}`);
  const batch = decoder.decode(qzt38.encodeLines(encoder.encode(keys.join('\n')))).split('\n');
  assert.deepEqual(batch.slice(0, -1), keys.map(qzt38.encode));
  const checked = qzt38.checkLines(encoder.encode(keys.join('\n')));
  assert.deepEqual(checked.failed, keys.flatMap((key, index) => (qzt38.check(key) ? [] : [index])));
  assert.equal(checked.failed.length, Math.ceil(keys.length / 7));
});

test('the refusal texts, as the results hold them', () => {
  assert.equal(qzt38.INVALID_INPUT_TEXT, scheme.INVALID_INPUT);
  assert.equal(qzt38.UNACCEPTABLE_INPUT_PREFIX, scheme.UNACCEPTABLE_PREFIX);
  assert.equal(qzt38.encode('a b'), qzt38.INVALID_INPUT_TEXT);
  assert.equal(qzt38.decode('é0b'), `${qzt38.UNACCEPTABLE_INPUT_PREFIX}é`);
});

test('wrong types throw TypeError, naming the call and the type', () => {
  const described = [[undefined, 'undefined'], [null, 'null'], [42, 'number'], [['a'], 'Array'],
    [new String('a'), 'String'], [Object.create(null), 'object']];
  for (const call of [qzt38.encode, qzt38.decode, qzt38.check]) {
    for (const [value, type] of [...described, [encoder.encode('a'), 'Uint8Array']]) {
      assert.throws(() => call(value), { name: 'TypeError', message: `qzt38.${call.name}: expected a string, got ${type}` });
    }
  }
  for (const call of [qzt38.encodeLines, qzt38.decodeLines, qzt38.checkLines]) {
    for (const [value, type] of [...described, ['abc', 'string'], [new Uint16Array(2), 'Uint16Array'],
      [new ArrayBuffer(2), 'ArrayBuffer']]) {
      assert.throws(() => call(value), { name: 'TypeError', message: `qzt38.${call.name}: expected a Uint8Array, got ${type}` });
    }
  }
  assert.ok(qzt38.encodeLines(Buffer.from('a\n')) instanceof Uint8Array);
  assert.ok(qzt38.decodeLines(Buffer.from('a\n')) instanceof Uint8Array);
  assert.deepEqual(qzt38.checkLines(Buffer.from('a\n')).failed, []);
});

test('strings outside ASCII give what the engine gives their UTF-8 bytes', () => {
  // Every string of up to four of these pieces: frames, pairs, refused and
  // lone surrogates in each place.
  const pieces = ['é', '😀', '\ud800', '\udc00', 'x4', 'p', 'A', '.', '0b', '€'];
  let strings = [''];
  const all = [];
  for (let length = 1; length <= 4; length += 1) {
    strings = strings.flatMap((head) => pieces.map((piece) => head + piece));
    all.push(...strings);
  }
  const engine = bindEngine(createEngine);
  for (const input of all) {
    const where = JSON.stringify(input);
    const bytes = encoder.encode(input);
    assert.equal(qzt38.encode(input), latin1(engine.encodeBytes(bytes)), where);
    assert.equal(qzt38.check(input), engine.checkBytes(bytes), where);
    const { result, accepted } = engine.decodeUtf8(bytes.length, (view) => view.set(bytes),
      (view, refused) => ({ result: decoder.decode(view), accepted: !refused }));
    // A refusal names the text's first character as the text holds it.
    if (!accepted) assert.ok(result.startsWith(scheme.UNACCEPTABLE_PREFIX), where);
    const first = String.fromCodePoint(input.codePointAt(0));
    assert.equal(qzt38.decode(input), accepted ? result : unacceptable(first), where);
  }
});

test('strings around the length from which they go through TextEncoder and TextDecoder', () => {
  const engine = bindEngine(createEngine);
  for (let length = 250; length <= 260; length += 1) {
    for (const body of [scheme.ALLOWED, scheme.ESCAPABLE, scheme.ALPHANUM]) {
      const input = body.repeat(Math.ceil(length / body.length)).slice(0, length);
      const where = `${length} of ${body}`;
      const encoded = latin1(engine.encodeBytes(Buffer.from(input)));
      assert.equal(qzt38.encode(input), encoded, where);
      assert.equal(qzt38.decode(encoded), input, where);
      assert.equal(qzt38.check(input), true, where);
      // A character outside ASCII last, where the short strings find it.
      const outside = `${input.slice(0, -1)}é`;
      assert.equal(qzt38.encode(outside), scheme.INVALID_INPUT, where);
      assert.equal(qzt38.check(outside), false, where);
      assert.equal(qzt38.decode(`${encoded.slice(0, -2)}é${encoded.slice(-1)}`), unacceptable('p'), where);
    }
  }
  // A short result outside ASCII goes to the caller's reader of long ones.
  const real = createEngine({});
  const writing = bindEngine(() => Object.create(real, { _qzt38_encode: { value: (input, size, out, capacity, resultSize) => {
    real.HEAPU8.set([0xc3, 0xa9], out);
    real.HEAPU32[resultSize / 4] = 2;
    return 0;
  } } }));
  assert.equal(writing.encodeString('a', (view) => `read: ${decoder.decode(view)}`), 'read: é');
});

test('strings outside ASCII of any length are refused without their bytes', () => {
  const long = 'é'.repeat(1.4e8);
  assert.equal(qzt38.encode(long), scheme.INVALID_INPUT);
  assert.equal(qzt38.decode(long), unacceptable('é'));
  assert.equal(qzt38.check(long), false);
  assert.equal(qzt38.decode(`😀${'x4'.repeat(1 << 20)}é`), '0'.repeat(1 << 20));
  assert.equal(qzt38.decode(`😀${'x4'.repeat(1 << 20)}é${'x4'.repeat(1 << 20)}é`), unacceptable('😀'));
});

test('a result longer than a string can be is a RangeError of the package\'s, and the engine goes on', () => {
  // Every character escapes to two: twice the longest string V8 makes.
  const size = 2 ** 28;
  assert.throws(() => qzt38.encode('x'.repeat(size)), {
    name: 'RangeError', message: `qzt38: a result of ${2 * size + 2} characters is longer than a string can be`,
  });
  assert.equal(qzt38.encode('Hello'), 'pHex9x9x6p');
});

test('a call that grows the engine\'s memory lets its instance go, and the next call starts afresh', async () => {
  assert.equal(typeof global.gc, 'function', 'node runs with --expose-gc');
  const made = [];
  const engine = bindEngine(() => {
    const instance = createEngine({});
    made.push({ instance: new WeakRef(instance), start: instance.HEAPU8.length });
    return instance;
  });
  assert.equal(made.length, 1);
  // An input as large as the memory at its start: the engine grows.
  const size = made[0].start;
  assert.equal(engine.encode(size, (view) => view.fill(0x41), (view) => view.length), size + 2);
  assert.equal(latin1(engine.encodeBytes(Buffer.from('Hello'))), 'pHex9x9x6p');
  assert.equal(made.length, 2);
  assert.equal(made[1].instance.deref().HEAPU8.length, made[0].start);
  // Calls that fit keep their instance.
  assert.equal(engine.checkLines(Buffer.from('Hello\nx\n')).count, 2);
  assert.equal(made.length, 2);
  await new Promise(setImmediate);
  global.gc();
  assert.equal(made[0].instance.deref(), undefined, 'the grown instance is collected');
  assert.ok(made[1].instance.deref());
});

test('a batch call reads a view by its own extent, whatever its properties say', () => {
  // A former call's input stays in the engine's kept memory.
  qzt38.decodeLines(encoder.encode('pTOPSECRETx4x8p\n'));
  class Long extends Uint8Array {
    get length() { return 65536; }
  }
  class Wrapping extends Uint8Array {
    get length() { return 2 ** 32 + 2; }
    get byteLength() { return 2 ** 32 + 2; }
  }
  class Elsewhere extends Uint8Array {
    get byteOffset() { return 0; }
    get byteLength() { return this.buffer.byteLength; }
    get buffer() { return new ArrayBuffer(16); }
  }
  const framed = encoder.encode('..Hello\nA1\n..');
  const hello = encoder.encode('Hello\n');
  // Each view and the bytes it holds.
  const views = [[new Long([10]), [10]], [new Wrapping(hello), hello], [new Elsewhere(framed.buffer, 2, 9), framed.slice(2, 11)],
    [framed.subarray(2, 11), framed.slice(2, 11)], [new Long(framed.buffer, 2, 0), []]];
  const calls = [qzt38.encodeLines, qzt38.decodeLines, (block) => qzt38.checkLines(block).encodings];
  for (const [view, held] of views) {
    for (const call of calls) assert.equal(latin1(call(view)), latin1(call(Uint8Array.from(held))), `${call.name} ${held}`);
    assert.deepEqual(qzt38.checkLines(view).failed, qzt38.checkLines(Uint8Array.from(held)).failed);
  }
  assert.equal(latin1(qzt38.encodeLines(new Long([10]))), 'pp\n');
  assert.equal(latin1(qzt38.encodeLines(new Elsewhere(framed.buffer, 2, 9))), 'pHex9x9x6p\npAx8p\n');
});

test('views of another realm and of shared memory are bytes; a detached one is a TypeError of the package\'s', () => {
  const vm = require('node:vm');
  const foreign = vm.runInNewContext('new Uint8Array([72, 105, 10, 97, 32, 98])');
  assert.equal(latin1(qzt38.encodeLines(foreign)), `pHxBp\n${scheme.INVALID_INPUT}\n`);
  assert.deepEqual(qzt38.checkLines(foreign).failed, [1]);
  const shared = new Uint8Array(new SharedArrayBuffer(16), 4, 6);
  shared.set(encoder.encode('pHxBp\n'));
  assert.equal(latin1(qzt38.decodeLines(shared)), 'Hi\n');
  const foreignShared = vm.runInNewContext('const b = new Uint8Array(new SharedArrayBuffer(4)); b.set([65, 10, 66, 10]); b');
  assert.equal(latin1(qzt38.encodeLines(foreignShared)), 'pAp\npBp\n');
  for (const [value, type] of [[vm.runInNewContext('new Uint16Array(2)'), 'Uint16Array'],
    [new DataView(new ArrayBuffer(2)), 'DataView'], [vm.runInNewContext('new ArrayBuffer(2)'), 'ArrayBuffer']]) {
    assert.throws(() => qzt38.encodeLines(value), { name: 'TypeError', message: `qzt38.encodeLines: expected a Uint8Array, got ${type}` });
  }
  for (const call of [qzt38.encodeLines, qzt38.decodeLines, qzt38.checkLines]) {
    const bytes = encoder.encode('Hello\n');
    structuredClone(bytes.buffer, { transfer: [bytes.buffer] });
    assert.throws(() => call(bytes), { name: 'TypeError', message: `qzt38.${call.name}: the Uint8Array's buffer is detached` });
  }
  assert.equal(latin1(qzt38.encodeLines(new Uint8Array(0))), '');
});

test('an input beyond the engine\'s 32-bit sizes is a RangeError before any byte is copied', (t) => {
  let huge;
  try {
    huge = new Uint8Array(2 ** 32);
  } catch {
    t.skip('this machine does not give 4 GiB to one array');
    return;
  }
  for (const call of [qzt38.encodeLines, qzt38.decodeLines, qzt38.checkLines]) {
    assert.throws(() => call(huge), { name: 'RangeError', message: `qzt38: no memory for an input of ${2 ** 32} bytes` });
  }
});

test('input or result beyond the memory throws RangeError, and the engine goes on', () => {
  const small = createRequire(path.join(unpack('small', process.env.QZT38_SMALL_MEMORY_ENGINE), 'x.cjs'))('qzt38');
  const noMemory = (what, size) => ({ name: 'RangeError', message: `qzt38: no memory for ${what} of ${size} bytes` });
  const input = (size) => noMemory('an input', size);
  const result = (size) => noMemory('the result of an input', size);
  for (const call of [small.encodeLines, small.decodeLines, small.checkLines]) {
    assert.throws(() => call(new Uint8Array(40 << 20).fill(0x41)), input(40 << 20), call.name);
  }
  assert.throws(() => small.encode('A'.repeat(40 << 20)), input(40 << 20));
  // The input fits, its result does not: every byte escapes to two.
  assert.throws(() => small.encodeLines(new Uint8Array(12 << 20).fill(0x30)), result(12 << 20));
  assert.throws(() => small.checkLines(new Uint8Array(12 << 20).fill(0x30)), result(12 << 20));
  assert.throws(() => small.encode('0'.repeat(12 << 20)), result(12 << 20));
  assert.throws(() => small.check('0'.repeat(12 << 20)), result(12 << 20));
  assert.equal(small.encode('Hello'), 'pHex9x9x6p');
  assert.equal(small.decodeLines(new Uint8Array(8 << 20).fill(0x41)).length, (8 << 20) - 2 + 1);
  // Each call gives its memory back: many times the memory in all goes through.
  for (let round = 0; round < 20; round += 1) {
    assert.equal(small.encode('0'.repeat(2 << 20)).length, (4 << 20) + 2);
    assert.equal(small.check('0'.repeat(2 << 20)), true);
    assert.equal(small.checkLines(new Uint8Array(2 << 20).fill(0x30)).encodings.length, (4 << 20) + 3);
  }
});

// The values of qzt38_status that are neither a result nor a size.
const OUT_OF_MEMORY = 3;
const TOO_LARGE = 4;
const INVALID_ARGUMENT = 5;

test('each failure the engine reports is the error of its kind', () => {
  const engine = createEngine({});
  // The engine with its calls of one text, of a check and of a block ending in `status`.
  const failing = (status) => bindEngine(() => Object.create(engine, Object.fromEntries(
    ['_qzt38_encode', '_qzt38_check', '_qzt38_decode_lines'].map((name) => [name, { value: () => status }]))));
  const calls = [(e) => e.encodeBytes(Buffer.from('Hello')), (e) => e.checkBytes(Buffer.from('Hello')),
    (e) => e.decodeLines(Buffer.from('Hello'))];
  const kinds = [
    [OUT_OF_MEMORY, { name: 'RangeError', message: 'qzt38: no memory for the result of an input of 5 bytes' }],
    [TOO_LARGE, { name: 'RangeError', message: 'qzt38: the result of an input of 5 bytes is too large' }],
    [INVALID_ARGUMENT, { name: 'Error', message: 'qzt38: the engine\'s call ended in "invalid argument"' }],
  ];
  for (const [status, error] of kinds) {
    for (const call of calls) assert.throws(() => call(failing(status)), error, `${status} ${call}`);
  }
  // The engine itself goes on.
  assert.equal(latin1(bindEngine(() => engine).decodeLines(Buffer.from('pHex9x9x6p')).text), 'Hello\n');
});

test('loads with import and with require, with the project version', async () => {
  fs.writeFileSync(path.join(consumer, 'consumer.mjs'),
    "import qzt38, * as named from 'qzt38';\nexport { qzt38, named };\n");
  const { qzt38: esmDefault, named } = await import(pathToFileURL(path.join(consumer, 'consumer.mjs')).href);
  const names = ['encode', 'decode', 'check', 'encodeLines', 'decodeLines', 'checkLines', 'INVALID_INPUT_TEXT',
    'UNACCEPTABLE_INPUT_PREFIX', 'version'];
  assert.deepEqual(Object.keys(named).filter((name) => name !== 'default').sort(), [...names].sort());
  for (const name of names) {
    assert.equal(named[name], qzt38[name], name);
    assert.equal(esmDefault[name], qzt38[name], name);
  }
  assert.equal(named.encode('Hello'), 'pHex9x9x6p');
  assert.equal(esmDefault.decode('pAx8bxGp'), 'A1b2');
  const manifest = JSON.parse(execFileSync('tar', ['-xzOf', process.env.QZT38_TARBALL, 'package/package.json']));
  assert.equal(manifest.version, process.env.QZT38_VERSION);
  assert.equal(named.version, manifest.version);
  assert.equal(bindEngine(createEngine).version, manifest.version);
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
    "import qzt38, { encode, encodeLines, checkLines, INVALID_INPUT_TEXT, type CheckedLines } from 'qzt38';\n" +
    "const text: string = encode('a') + qzt38.decode('pap') + INVALID_INPUT_TEXT;\n" +
    "const bytes: Uint8Array = encodeLines(new Uint8Array(1));\n" +
    'const checked: CheckedLines = checkLines(bytes);\n' +
    'const failed: number[] = checked.failed;\nconst encodings: Uint8Array = qzt38.checkLines(bytes).encodings;\n' +
    "const same: boolean = qzt38.check(text);\nexport { text, bytes, failed, encodings, same };\n");
  fs.writeFileSync(path.join(typed, 'use.cts'),
    "import qzt38 = require('qzt38');\nexport const text: string = qzt38.decode(qzt38.version) + " +
    'qzt38.UNACCEPTABLE_INPUT_PREFIX;\nexport const failed: number[] = qzt38.checkLines(new Uint8Array(1)).failed;\n');
  fs.writeFileSync(path.join(typed, 'wrong.mts'),
    "import { encode, decodeLines, check, checkLines } from 'qzt38';\nencode(1);\n" +
    'const s: string = decodeLines(new Uint8Array(1));\nconst t: string = check(s);\n' +
    'const f: string[] = checkLines(new Uint8Array(1)).failed;\n');
  const tsc = (...files) => spawnSync(process.execPath, [process.env.QZT38_TSC, '--noEmit', '--strict',
    '--module', 'node16', '--moduleResolution', 'node16', '--lib', 'es2022', ...files],
  { cwd: typed, encoding: 'utf8', timeout: 50000 });
  const good = tsc('use.mts', 'use.cts');
  assert.equal(good.status, 0, good.stdout + good.stderr);
  const wrong = tsc('wrong.mts');
  assert.notEqual(wrong.status, 0);
  assert.match(wrong.stdout, /wrong\.mts\(2,8\).*TS2345/);
  assert.match(wrong.stdout, /wrong\.mts\(3,7\).*TS2322/);
  assert.match(wrong.stdout, /wrong\.mts\(4,7\).*TS2322/);
  assert.match(wrong.stdout, /wrong\.mts\(5,7\).*TS2322/);
});

// The package's modules that a node process with these options loads for `source`.
function modulesLoaded(options, source) {
  const child = spawnSync(process.execPath, [...options, '-e', `${source}
    .then(() => console.log(JSON.stringify(Object.keys(require('node:module')._cache).map((f) => require('node:path').basename(f)))))`],
  { cwd: consumer, encoding: 'utf8', timeout: 20000 });
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout).filter((name) => !name.startsWith('['));
}

test('the browser condition gives the engine built for browsers, to require and to import', () => {
  const required = "Promise.resolve(require('qzt38')).then((q) => { if (q.encode('Hello') !== 'pHex9x9x6p') throw 0; })";
  const imported = "import('qzt38').then((q) => { if (q.decode('pHex9x9x6p') !== 'Hello') throw 0; })";
  const forNode = ['calls.cjs', 'engine_api.js', 'index.cjs', 'qzt38-engine.js'];
  const forBrowsers = ['browser.cjs', 'calls.cjs', 'engine_api.js', 'qzt38-engine-web.js'];
  assert.deepEqual(modulesLoaded([], required).sort(), forNode);
  assert.deepEqual(modulesLoaded([], imported).sort(), forNode);
  assert.deepEqual(modulesLoaded(['--conditions=browser'], required).sort(), forBrowsers);
  assert.deepEqual(modulesLoaded(['--conditions=browser'], imported).sort(), forBrowsers);
  // The engine for browsers names no module of node's, for bundlers to find.
  const engine = fs.readFileSync(path.join(installed, 'qzt38-engine-web.js'), 'utf8');
  assert.doesNotMatch(engine, /require\(|__dirname|process\./);
  assert.match(fs.readFileSync(path.join(installed, 'qzt38-engine.js'), 'utf8'), /require\("fs"\)/);
  const manifest = JSON.parse(fs.readFileSync(path.join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.browser, './browser.cjs');
});

test('publint and are-the-types-wrong find nothing to put right', async () => {
  const { publint } = await import(pathToFileURL(require.resolve('publint')).href);
  const { formatMessage } = await import(pathToFileURL(require.resolve('publint/utils')).href);
  const tarball = fs.readFileSync(process.env.QZT38_TARBALL);
  const manifest = JSON.parse(fs.readFileSync(path.join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.type, 'commonjs');
  assert.match(manifest.homepage, /^https:\/\//);
  assert.match(manifest.repository.url, /^git\+https:\/\/.*\.git$/);
  assert.match(manifest.bugs.url, /^https:\/\//);
  const { messages } = await publint({
    level: 'suggestion', strict: true,
    pack: { tarball: tarball.buffer.slice(tarball.byteOffset, tarball.byteOffset + tarball.length) },
  });
  // Its one suggestion is to drop the browser field for the browser
  // condition, which the package has too: the field stays for bundlers
  // that read no exports.
  const found = messages.map((message) => `${message.type} ${message.code}: ${formatMessage(message, manifest)}`);
  assert.deepEqual(messages.map((message) => message.code), ['USE_EXPORTS_BROWSER'], found.join('\n'));
  const attw = spawnSync(process.execPath, [process.env.QZT38_ATTW, process.env.QZT38_TARBALL,
    '--format', 'json', '--no-definitely-typed'], { encoding: 'utf8', timeout: 50000 });
  assert.equal(attw.status, 0, attw.stdout + attw.stderr);
  const { analysis, problems } = JSON.parse(attw.stdout);
  assert.deepEqual(analysis.problems, []);
  assert.deepEqual(problems, {});
  assert.deepEqual(Object.keys(analysis.entrypoints), ['.', './package.json']);
  const kinds = Object.values(analysis.entrypoints['.'].resolutions).map((r) => [r.resolutionKind, path.basename(r.resolution.fileName)]);
  assert.deepEqual(kinds, [['node10', 'index.d.cts'], ['node16-cjs', 'index.d.cts'], ['node16-esm', 'index.d.mts'], ['bundler', 'index.d.mts']]);
});
