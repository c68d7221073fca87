'use strict';
// Joins the engine linked from the scalar compilation and the one linked
// from the SIMD compilation into one file: the JavaScript of the two links
// is the same apart from the WebAssembly it holds, so the joined file is the
// scalar link's, whose WebAssembly is chosen when an instance is made
// (Module.chooseSimd, in shared_compilation.js). A link whose JavaScript
// differs stops the build.
// Usage: node join_engines.cjs SCALAR.js SIMD.js OUTPUT.js
const fs = require('node:fs');

const [scalarPath, simdPath, outputPath] = process.argv.slice(2);
const binary = /wasmBinaryFile="(data:application\/octet-stream;base64,[A-Za-z0-9+/=]+)";/;

function split(file) {
  const text = fs.readFileSync(file, 'utf8');
  const found = text.match(binary);
  if (!found) throw new Error(`${file}: no WebAssembly inside`);
  return { before: text.slice(0, found.index), uri: found[1], after: text.slice(found.index + found[0].length) };
}

const scalar = split(scalarPath);
const simd = split(simdPath);
if (scalar.before !== simd.before || scalar.after !== simd.after) {
  console.error(`join_engines: ${scalarPath} and ${simdPath} differ beyond their WebAssembly`);
  process.exit(1);
}
fs.writeFileSync(outputPath,
  `${scalar.before}wasmBinaryFile=Module["chooseSimd"]()?"${simd.uri}":"${scalar.uri}";${scalar.after}`);
