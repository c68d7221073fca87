'use strict';
// The qzt38 conversions in node and wherever no browser condition applies.
// The engine compiles synchronously, so the calls work from the first line.
module.exports = require('./calls.cjs')(require('./qzt38-engine.js'));
