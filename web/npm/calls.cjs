'use strict';
// The qzt38 conversions over the core's C interface in WebAssembly, bound to
// one build of the engine: index.cjs gives the one for node and browsers,
// browser.cjs the one for browsers alone.
//
// A JavaScript string is read by character (code point): an ASCII letter or
// digit is itself, anything else lies outside the scheme. So encode()
// refuses every string with another character, and decode() names a text's
// first character whole (an emoji too) in its unacceptable-input text. An
// ASCII string goes to the engine as it is, one byte a character, written
// straight into its memory; any other character is outside the scheme
// without a look at its bytes.
const { bindEngine } = require('./engine_api.js');

const outsideAscii = /[^\x00-\x7f]/;
const decoder = new TextDecoder();

// The accessors of every typed array, whatever its realm or subclass: they
// read the view's own slots, which no property of the view overrides.
const typedArray = Object.getPrototypeOf(Uint8Array.prototype);
const accessor = (key) => Object.getOwnPropertyDescriptor(typedArray, key).get;
const kindOf = accessor(Symbol.toStringTag);
const bufferOf = accessor('buffer');
const offsetOf = accessor('byteOffset');
const sizeOf = accessor('byteLength');

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'object') return value.constructor ? value.constructor.name : 'object';
  return typeof value;
}

function requireString(value, name) {
  if (typeof value !== 'string') {
    throw new TypeError(`qzt38.${name}: expected a string, got ${describe(value)}`);
  }
}

// A Uint8Array of this realm over exactly the bytes that `value`, a
// Uint8Array of any realm, on an ArrayBuffer or a SharedArrayBuffer, views.
function ownBytes(value, name) {
  if (kindOf.call(value) !== 'Uint8Array') {
    throw new TypeError(`qzt38.${name}: expected a Uint8Array, got ${describe(value)}`);
  }
  try {
    return new Uint8Array(bufferOf.call(value), offsetOf.call(value), sizeOf.call(value));
  } catch (error) {
    // The only view that its own extent cannot make again is one on a
    // detached buffer, whose extent reads as empty.
    throw new TypeError(`qzt38.${name}: the Uint8Array's buffer is detached`, { cause: error });
  }
}

function asString(view) {
  try {
    return decoder.decode(view);
  } catch (error) {
    throw new RangeError(`qzt38: a result of ${view.length} characters is longer than a string can be`, { cause: error });
  }
}

// The number of UTF-16 units of the last character of `text`, which holds
// more than its first character, of `firstLength` units.
function lastLength(text, firstLength) {
  const end = text.length;
  const low = text.charCodeAt(end - 1);
  const high = end - 2 >= firstLength ? text.charCodeAt(end - 2) : 0;
  return low >= 0xdc00 && low <= 0xdfff && high >= 0xd800 && high <= 0xdbff ? 2 : 1;
}

// `forceScalar` runs the engine's scalar build where it validates SIMD too.
module.exports = function conversionsOver(createEngine, { forceScalar = false } = {}) {
  const engine = bindEngine(createEngine, { forceScalar });
  const INVALID_INPUT_TEXT = engine.invalidInputText;
  const UNACCEPTABLE_INPUT_PREFIX = engine.unacceptableInputPrefix;

  // The less-ambiguous text of `text`, or the invalid-input text.
  function encode(text) {
    requireString(text, 'encode');
    const result = engine.encodeString(text, asString);
    return result === null ? INVALID_INPUT_TEXT : result;
  }

  // The string that `text` stands for, or the unacceptable-input text. The
  // text is read by character: its frame is its first and last code point,
  // which are not read. Within the frame, a character outside ASCII is
  // outside the scheme; so a text that holds one there is refused, and
  // any other is the same text with ASCII frame characters to the engine.
  function decode(text) {
    requireString(text, 'decode');
    const ascii = engine.decodeUtf8String(text, asString);
    if (ascii !== null) return ascii;
    const first = text.codePointAt(0);
    const refusal = UNACCEPTABLE_INPUT_PREFIX + String.fromCodePoint(first);
    const firstLength = first > 0xffff ? 2 : 1;
    let inner = '';
    if (firstLength < text.length) {
      inner = text.slice(firstLength, text.length - lastLength(text, firstLength));
      if (outsideAscii.test(inner)) return refusal;
    }
    const framed = firstLength < text.length ? `p${inner}p` : 'p';
    const original = engine.decodeUtf8String(framed, asString);
    return engine.refusedLast() ? refusal : original;
  }

  // True when `text` comes back exactly from decoding its encoding; false
  // when it does not, or the encoder refuses it.
  function check(text) {
    requireString(text, 'check');
    return engine.checkString(text) === true;
  }

  // Texts ending at LF (a CR before it belongs to the line end): each one's
  // less-ambiguous text, or the invalid-input text, followed by LF.
  function encodeLines(block) {
    return engine.encodeLines(ownBytes(block, 'encodeLines')).text;
  }

  // The same for decoding, each text's result followed by LF.
  function decodeLines(block) {
    return engine.decodeLines(ownBytes(block, 'decodeLines')).text;
  }

  // The round-trip check of each text: { encodings, failed }, the encodings
  // as encodeLines() gives them and the indices (from 0) of the texts that
  // do not come back, in order.
  function checkLines(block) {
    const { text, refused } = engine.checkLines(ownBytes(block, 'checkLines'));
    return { encodings: text, failed: refused };
  }

  // The refusal texts: the whole result of a refused encoding, and what a
  // refused decoding's result starts with, before the text's first
  // character.
  return {
    encode, decode, check, encodeLines, decodeLines, checkLines, INVALID_INPUT_TEXT, UNACCEPTABLE_INPUT_PREFIX,
    version: engine.version,
  };
};
