'use strict';
// The qzt38 conversions, over the WebAssembly build of the core.
//
// A JavaScript string is taken by code point: an ASCII letter or digit is
// itself, anything else lies outside the scheme. So encode() refuses every
// string with another character, and decode() names a text's first
// character whole (an emoji too) in its unacceptable-input text.
const createEngine = require('./qzt38-engine.js');
const { bindEngine } = require('./engine_api.js');
const { version } = require('./package.json');

// The engine compiles synchronously, so the calls work from the first line.
const instance = {};
createEngine(instance);
const engine = bindEngine(instance);

// Any byte outside ASCII stands for a character outside the scheme.
const OUTSIDE = 0xff;
const asciiOnly = /^[\x00-\x7f]*$/;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The core's refusal of an empty text is its unacceptable-input text with no
// scheme ID after it.
const unacceptablePrefix = decoder.decode(engine.decodeBytes(new Uint8Array(0)));

// Runs conversion `name` on `text` as the engine's bytes: ASCII as itself,
// any other character as one byte outside the scheme.
function convertText(name, text) {
  const read = (view) => decoder.decode(view);
  if (asciiOnly.test(text)) {
    return engine.convert(name, text.length, (view) => encoder.encodeInto(text, view), read);
  }
  const bytes = [];
  for (const character of text) {
    const code = character.codePointAt(0);
    bytes.push(code < 0x80 ? code : OUTSIDE);
  }
  return engine.convert(name, bytes.length, (view) => view.set(bytes), read);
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
  return convertText('encode', text);
}

// The string that `text` stands for, or the unacceptable-input text.
function decode(text) {
  requireString(text, 'decode');
  const result = convertText('decode', text);
  // A decoded string is letters and digits only, so it never starts so.
  if (text.length === 0 || !result.startsWith(unacceptablePrefix)) return result;
  return unacceptablePrefix + String.fromCodePoint(text.codePointAt(0));
}

// Texts ending at LF (a CR before it belongs to the line end): each one's
// less-ambiguous text, or the invalid-input text, followed by LF.
function encodeLines(block) {
  requireBytes(block, 'encodeLines');
  return engine.encodeLinesBytes(block);
}

// The same for decoding, each text's result followed by LF.
function decodeLines(block) {
  requireBytes(block, 'decodeLines');
  return engine.decodeLinesBytes(block);
}

module.exports = { encode, decode, encodeLines, decodeLines, version };
