'use strict';
// The resident size of a node process around one large call of the
// package: loaded with one small call, right after encoding SIZE characters
// (the engine's memory grown to hold the text and its result), and after a
// collection and one more small call (the grown instance let go, a fresh
// one at the start size in use), once the size has settled.
// Usage: node --expose-gc bench/web_memory.cjs PACKAGE_DIR [SIZE]
const path = require('node:path');

const [packageDir, sizeArgument] = process.argv.slice(2);
if (!packageDir || typeof global.gc !== 'function') {
  console.error('usage: node --expose-gc bench/web_memory.cjs PACKAGE_DIR [SIZE]');
  process.exit(2);
}
const SIZE = Number(sizeArgument || 2 ** 28);
const qzt38 = require(path.resolve(packageDir, 'index.cjs'));
const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(0)} MiB`;

async function main() {
  qzt38.encode('Hello');
  global.gc();
  const before = process.memoryUsage().rss;
  let text = 'A'.repeat(SIZE);
  const encoded = qzt38.encode(text).length;
  text = null;
  const grown = process.memoryUsage().rss;
  await new Promise(setImmediate);
  global.gc();
  qzt38.encode('Hello');
  // V8 frees the memory of collected buffers on a thread of its own: the
  // size is read once it has stopped falling, within two seconds.
  let after = process.memoryUsage().rss;
  for (let waited = 0; waited < 2000; waited += 50) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    const now = process.memoryUsage().rss;
    if (now >= after) break;
    after = now;
  }
  console.log(`node ${process.version}: encode() of ${SIZE} characters (a result of ${encoded})`);
  console.log('| resident size | loaded, one small call | after the large call | after a collection and one small call |');
  console.log('|---|---|---|---|');
  console.log(`| node process | ${mib(before)} | ${mib(grown)} | ${mib(after)} |`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
