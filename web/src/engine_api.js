// Byte-level calls over the WebAssembly engine: each copies its bytes into
// the engine's memory, runs one conversion there and copies the result out.
// Loads as a CommonJS module (the npm package) and as a plain script (the
// page, where it defines the global qzt38EngineApi).
(function (root) {
  'use strict';

  // Binds the calls to one instance of the engine (what the factory of
  // qzt38-engine.js returns, instantiated synchronously).
  function bindEngine(engine) {
    function run(convert, bytes) {
      const size = bytes.length;
      const input = engine._malloc(Math.max(size, 1));
      if (input === 0) {
        throw new RangeError(`qzt38: no memory for an input of ${size} bytes`);
      }
      let status;
      try {
        engine.HEAPU8.set(bytes, input);
        status = convert(input, size);
      } finally {
        engine._free(input);
      }
      if (status !== 0) {
        throw new RangeError(`qzt38: no memory for the result of an input of ${size} bytes`);
      }
      const data = engine._qzt38_result_data();
      const result = engine.HEAPU8.slice(data, data + engine._qzt38_result_size());
      engine._qzt38_release_result();
      return result;
    }

    return {
      encodeBytes: (bytes) => run(engine._qzt38_encode, bytes),
      decodeBytes: (bytes) => run(engine._qzt38_decode, bytes),
      encodeLinesBytes: (bytes) => run(engine._qzt38_encode_lines, bytes),
      decodeLinesBytes: (bytes) => run(engine._qzt38_decode_lines, bytes),
    };
  }

  const api = { bindEngine };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.qzt38EngineApi = api;
  }
})(this);
