// Calls over the WebAssembly engine, which exports the core's C interface
// (qzt38/qzt38.h) as it is: each call writes its input into the engine's
// memory, runs one function of the interface there and reads the result out.
// Loads as a CommonJS module (the npm package) and as a plain script (the
// page, where it defines the global qzt38EngineApi).
(function (root) {
  'use strict';

  // Inputs and results up to this size reuse the same memory from call to
  // call; larger ones get memory of their own, given back at once.
  const KEPT_SIZE = 1 << 16;

  // The values of qzt38_status.
  const ACCEPTED = 0;
  const REFUSED = 1;
  const BUFFER_TOO_SMALL = 2;
  const OUT_OF_MEMORY = 3;
  const TOO_LARGE = 4;

  // The engine is 32-bit WebAssembly: a size_t and a pointer are one word of
  // 4 bytes, and a qzt38_lines is six words, in this order.
  const WORD = 4;
  const LINES = { text: 0, size: 1, count: 2, refused: 3, refusedCount: 4, owner: 5, words: 6 };

  // Binds the calls to one instance of the engine (what the factory of
  // qzt38-engine.js returns, instantiated synchronously). The tests set a
  // smaller keptSize, to reach the larger texts' path with small ones.
  function bindEngine(engine, { keptSize = KEPT_SIZE } = {}) {
    // Both views are replaced whenever the engine's memory grows.
    const bytes = () => engine.HEAPU8;
    const words = () => engine.HEAPU32;
    const decoder = new TextDecoder();

    // A NUL-terminated text of the engine's, which never frees it.
    function cString(at) {
      const memory = bytes();
      return decoder.decode(memory.subarray(at, memory.indexOf(0, at)));
    }

    function allocate(size, what) {
      const at = engine._malloc(size);
      if (at === 0) throw new RangeError(`qzt38: no memory for ${what}`);
      return at;
    }

    // The kept memory: a result size, a qzt38_lines, which starts empty
    // (QZT38_LINES_INIT) and is left empty by every call, an input and an
    // output.
    const kept = { resultSize: 0, lines: 0, input: 0, output: 0 };
    function keptMemory(size) {
      if (kept.resultSize === 0) {
        const header = (1 + LINES.words) * WORD;
        kept.resultSize = allocate(header + 2 * keptSize, `an input of ${size} bytes`);
        kept.lines = kept.resultSize + WORD;
        kept.input = kept.resultSize + header;
        kept.output = kept.input + keptSize;
        words().fill(0, kept.lines / WORD, kept.lines / WORD + LINES.words);
      }
      return kept;
    }

    // Memory for an input of `size` bytes; give it back with releaseInput().
    function inputMemory(size) {
      const memory = keptMemory(size);
      return size <= keptSize ? memory.input : allocate(size, `an input of ${size} bytes`);
    }

    function releaseInput(input) {
      if (input !== kept.input) engine._free(input);
    }

    // A status other than a result, as the error it is.
    function failOn(status, size) {
      if (status === ACCEPTED || status === REFUSED) return;
      if (status === OUT_OF_MEMORY) throw new RangeError(`qzt38: no memory for the result of an input of ${size} bytes`);
      if (status === TOO_LARGE) throw new RangeError(`qzt38: the result of an input of ${size} bytes is too large`);
      throw new Error(`qzt38: the engine's call ended in "${cString(engine._qzt38_status_text(status))}"`);
    }

    // Runs `call`, a one-text function of the interface, on `size` bytes that
    // write(view) puts in place; returns what read(view, refused) makes of
    // the result, a view valid only inside it. The result goes to the kept
    // output where it fits, else to memory of the size the call measured.
    function convertOne(call, size, write, read) {
      const input = inputMemory(size);
      let output = 0;
      try {
        write(bytes().subarray(input, input + size));
        let out = kept.output;
        let status = call(input, size, out, keptSize, kept.resultSize);
        if (status === BUFFER_TOO_SMALL) {
          const needed = words()[kept.resultSize / WORD];
          output = allocate(needed, `the result of an input of ${size} bytes`);
          out = output;
          status = call(input, size, out, needed, kept.resultSize);
        }
        failOn(status, size);
        const resultSize = words()[kept.resultSize / WORD];
        return read(bytes().subarray(out, out + resultSize), status === REFUSED);
      } finally {
        releaseInput(input);
        if (output !== 0) engine._free(output);
      }
    }

    // The round-trip check of `size` bytes that write(view) puts in place.
    function checkOne(size, write) {
      const input = inputMemory(size);
      let status;
      try {
        write(bytes().subarray(input, input + size));
        status = engine._qzt38_check(input, size);
      } finally {
        releaseInput(input);
      }
      failOn(status, size);
      return status === ACCEPTED;
    }

    // Runs `call`, a batch function of the interface, on the bytes `block`:
    // { text, count, refused }, the results and the indices of the refused
    // texts, copied out of the library's memory before it is released.
    function convertLines(call, block) {
      const size = block.length;
      const input = inputMemory(size);
      let status;
      try {
        bytes().set(block, input);
        status = call(input, size, kept.lines);
      } finally {
        releaseInput(input);
      }
      try {
        failOn(status, size);
        const memory = words();
        const at = kept.lines / WORD;
        const text = memory[at + LINES.text];
        const refused = memory[at + LINES.refused] / WORD;
        return {
          text: bytes().slice(text, text + memory[at + LINES.size]),
          count: memory[at + LINES.count],
          refused: Array.from(memory.subarray(refused, refused + memory[at + LINES.refusedCount])),
        };
      } finally {
        engine._qzt38_lines_free(kept.lines);
      }
    }

    const oneText = (call) => (size, write, read) => convertOne(call, size, write, read);
    const copy = (view) => view.slice();
    const encode = oneText(engine._qzt38_encode);
    const decode = oneText(engine._qzt38_decode);
    return {
      version: cString(engine._qzt38_version()),
      invalidInputText: cString(engine._qzt38_invalid_input_text()),
      unacceptableInputPrefix: cString(engine._qzt38_unacceptable_input_prefix()),
      encode,
      decode,
      decodeUtf8: oneText(engine._qzt38_decode_utf8),
      check: checkOne,
      encodeBytes: (text) => encode(text.length, (view) => view.set(text), copy),
      decodeBytes: (text) => decode(text.length, (view) => view.set(text), copy),
      checkBytes: (text) => checkOne(text.length, (view) => view.set(text)),
      encodeLines: (block) => convertLines(engine._qzt38_encode_lines, block),
      decodeLines: (block) => convertLines(engine._qzt38_decode_lines, block),
      checkLines: (block) => convertLines(engine._qzt38_check_lines, block),
    };
  }

  const api = { bindEngine };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.qzt38EngineApi = api;
  }
})(this);
