'use strict';
// The qzt38 conversions in browsers, over the engine built for them alone,
// which names no module of node's, so that bundlers take it as it is. The
// engine compiles synchronously, so the calls work from the first line.
module.exports = require('./calls.cjs')(require('./qzt38-engine-web.js'));
