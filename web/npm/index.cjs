'use strict';
// The qzt38 conversions, over the core's C interface in WebAssembly.
//
// A JavaScript string goes to the core in UTF-8 and is read by character
// (code point): an ASCII letter or digit is itself, anything else lies
// outside the scheme. So encode() refuses every string with another
// character, and decode() names a text's first character whole (an emoji
// too) in its unacceptable-input text.
const createEngine = require('./qzt38-engine.js');
const { bindEngine } = require('./engine_api.js');
const { version } = require('./package.json');

// The engine compiles synchronously, so the calls work from the first line.
const instance = {};
createEngine(instance);
const engine = bindEngine(instance);

const asciiOnly = /^[\x00-\x7f]*$/;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Runs `call`, one of the engine's one-text calls, on `text` as TextEncoder
// writes it in UTF-8 (a lone surrogate as U+FFFD, outside the scheme as the
// surrogate is); `read` is as the engine's call takes it.
function convertText(call, text, read) {
  if (asciiOnly.test(text)) return call(text.length, (view) => encoder.encodeInto(text, view), read);
  const bytes = encoder.encode(text);
  return call(bytes.length, (view) => view.set(bytes), read);
}

const asString = (view) => decoder.decode(view);

// The UTF-8 size of the character `code`; a lone surrogate's is U+FFFD's.
function utf8Size(code) {
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  return code < 0x10000 ? 3 : 4;
}

function requireString(value, name) {
  if (typeof value !== 'string') {
    throw new TypeError(`qzt38.${name}: expected a string, got ${describe(value)}`);
  }
}

function requireBytes(value, name) {
  if (!(value instanceof Uint8Array)) {
    throw new TypeError(`qzt38.${name}: expected a Uint8Array, got ${describe(value)}`);
  }
}

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'object') return value.constructor ? value.constructor.name : 'object';
  return typeof value;
}

// The less-ambiguous text of `text`, or the invalid-input text.
function encode(text) {
  requireString(text, 'encode');
  return convertText(engine.encode, text, asString);
}

// The string that `text` stands for, or the unacceptable-input text. The
// text is read by character: its frame is its first and last code point.
function decode(text) {
  requireString(text, 'decode');
  return convertText(engine.decodeUtf8, text, (view, refused) => {
    if (!refused || text.length === 0) return asString(view);
    // A refusal ends in the text's first character. It is taken from the
    // text itself, which holds a lone surrogate as it is.
    const first = text.codePointAt(0);
    return asString(view.subarray(0, view.length - utf8Size(first))) + String.fromCodePoint(first);
  });
}

// True when `text` comes back exactly from decoding its encoding; false
// when it does not, or the encoder refuses it.
function check(text) {
  requireString(text, 'check');
  return convertText(engine.check, text);
}

// Texts ending at LF (a CR before it belongs to the line end): each one's
// less-ambiguous text, or the invalid-input text, followed by LF.
function encodeLines(block) {
  requireBytes(block, 'encodeLines');
  return engine.encodeLines(block).text;
}

// The same for decoding, each text's result followed by LF.
function decodeLines(block) {
  requireBytes(block, 'decodeLines');
  return engine.decodeLines(block).text;
}

// The round-trip check of each text: { encodings, failed }, the encodings
// as encodeLines() gives them and the indices (from 0) of the texts that do
// not come back, in order.
function checkLines(block) {
  requireBytes(block, 'checkLines');
  const { text, refused } = engine.checkLines(block);
  return { encodings: text, failed: refused };
}

// The refusal texts: the whole result of a refused encoding, and what a
// refused decoding's result starts with, before the text's first character.
const INVALID_INPUT_TEXT = engine.invalidInputText;
const UNACCEPTABLE_INPUT_PREFIX = engine.unacceptableInputPrefix;

module.exports = {
  encode, decode, check, encodeLines, decodeLines, checkLines, INVALID_INPUT_TEXT, UNACCEPTABLE_INPUT_PREFIX, version,
};
