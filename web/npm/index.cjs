'use strict';
// The qzt38 conversions in node and wherever no browser condition applies.
// The engine compiles synchronously, so the calls work from the first line.
// QZT38_FORCE_SCALAR=1 in the environment runs the engine's scalar build
// where SIMD is there too, as it does for the native library.
module.exports = require('./calls.cjs')(require('./qzt38-engine.js'),
  { forceScalar: process.env.QZT38_FORCE_SCALAR === '1' });
