// Calls over the WebAssembly engine: each writes its input into the engine's
// memory, runs one conversion there and reads the result out. Loads as a
// CommonJS module (the npm package) and as a plain script (the page, where
// it defines the global qzt38EngineApi).
(function (root) {
  'use strict';

  // Inputs and results up to this size reuse the same memory from call to
  // call; larger ones give theirs back at once.
  const KEPT_SIZE = 1 << 16;

  // Binds the calls to one instance of the engine (what the factory of
  // qzt38-engine.js returns, instantiated synchronously).
  function bindEngine(engine) {
    const conversions = {
      encode: engine._engine_encode,
      decode: engine._engine_decode,
      encodeLines: engine._engine_encode_lines,
      decodeLines: engine._engine_decode_lines,
    };
    let kept = 0;

    function inputMemory(size) {
      if (size <= KEPT_SIZE && kept === 0) kept = engine._malloc(KEPT_SIZE);
      const input = size <= KEPT_SIZE ? kept : engine._malloc(size);
      if (input === 0) throw new RangeError(`qzt38: no memory for an input of ${size} bytes`);
      return input;
    }

    // Runs conversion `name` on `size` bytes that write(view) puts in place;
    // returns what read(view) makes of the result, a view valid only inside it.
    function convert(name, size, write, read) {
      const input = inputMemory(size);
      let status;
      try {
        write(engine.HEAPU8.subarray(input, input + size));
        status = conversions[name](input, size);
      } finally {
        if (input !== kept) engine._free(input);
      }
      if (status !== 0) {
        throw new RangeError(`qzt38: no memory for the result of an input of ${size} bytes`);
      }
      const data = engine._engine_result_data();
      const resultSize = engine._engine_result_size();
      try {
        return read(engine.HEAPU8.subarray(data, data + resultSize));
      } finally {
        if (resultSize > KEPT_SIZE) engine._engine_release_result();
      }
    }

    const onBytes = (name) => (bytes) =>
      convert(name, bytes.length, (view) => view.set(bytes), (view) => view.slice());
    return {
      convert,
      encodeBytes: onBytes('encode'),
      decodeBytes: onBytes('decode'),
      encodeLinesBytes: onBytes('encodeLines'),
      decodeLinesBytes: onBytes('decodeLines'),
    };
  }

  const api = { bindEngine };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.qzt38EngineApi = api;
  }
})(this);
