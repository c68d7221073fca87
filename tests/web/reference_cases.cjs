'use strict';
// The reference cases that the tests of every language share, read from
// tests/cases/conversions.tsv (its head says how it is written). A case's
// input and result are bytes (Buffer); text() gives them as a string where
// they are UTF-8, as a JavaScript string can hold them.
const fs = require('node:fs');

const BACKSLASH = 0x5c;
const ESCAPES = { 0x5c: 0x5c, 0x74: 0x09, 0x6e: 0x0a, 0x72: 0x0d };

function fail(where, what) {
  throw new Error(`${where}: ${what}`);
}

function hexDigit(byte) {
  const digit = parseInt(String.fromCharCode(byte), 16);
  return Number.isNaN(digit) ? -1 : digit;
}

function unescaped(field, where) {
  const bytes = [];
  for (let i = 0; i < field.length; i += 1) {
    if (field[i] !== BACKSLASH) {
      bytes.push(field[i]);
      continue;
    }
    i += 1;
    if (i === field.length) fail(where, 'a backslash ends the field');
    if (field[i] in ESCAPES) {
      bytes.push(ESCAPES[field[i]]);
    } else if (field[i] === 0x78) { // \xHH
      const high = i + 2 < field.length ? hexDigit(field[i + 1]) : -1;
      const low = i + 2 < field.length ? hexDigit(field[i + 2]) : -1;
      if (high < 0 || low < 0) fail(where, '\\x needs two hexadecimal digits');
      bytes.push(high * 16 + low);
      i += 2;
    } else {
      fail(where, `unknown escape \\${String.fromCharCode(field[i])}`);
    }
  }
  return Buffer.from(bytes);
}

function splitAt(bytes, separator) {
  const parts = [];
  let start = 0;
  for (let at; (at = bytes.indexOf(separator, start)) >= 0; start = at + 1) parts.push(bytes.subarray(start, at));
  parts.push(bytes.subarray(start));
  return parts;
}

function loadReferenceCases(file = process.env.QZT38_REFERENCE_CASES) {
  if (!file) throw new Error('QZT38_REFERENCE_CASES names no file');
  const cases = [];
  splitAt(fs.readFileSync(file), 0x0a).forEach((line, index) => {
    const where = `conversions.tsv:${index + 1}`;
    if (line.length === 0 || line[0] === 0x23) return; // '#'
    const fields = splitAt(line, 0x09);
    if (fields.length !== 4) fail(where, 'a case has four fields');
    const verdict = fields[3].toString('latin1');
    if (verdict !== 'accepted' && verdict !== 'refused') fail(where, 'no verdict');
    cases.push({
      call: fields[0].toString('latin1'),
      input: unescaped(fields[1], where),
      result: unescaped(fields[2], where),
      accepted: verdict === 'accepted',
      where,
    });
  });
  if (cases.length === 0) throw new Error(`${file} holds no case`);
  return cases;
}

// The cases of one call.
function referenceCasesOf(call, file) {
  const of = loadReferenceCases(file).filter((c) => c.call === call);
  if (of.length === 0) throw new Error(`no reference case of ${call}`);
  return of;
}

// A byte-order mark is a character of the text like any other.
const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

// `bytes` as a string, or null where they are not UTF-8.
function text(bytes) {
  try {
    return utf8.decode(bytes);
  } catch {
    return null;
  }
}

module.exports = { loadReferenceCases, referenceCasesOf, text };
