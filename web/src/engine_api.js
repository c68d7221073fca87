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
  // 4 bytes, and a qzt38_lines is six words, in this order. No size from
  // 2^32 on can be passed to it, nor held in its memory.
  const WORD = 4;
  const LINES = { text: 0, size: 1, count: 2, refused: 3, refusedCount: 4, owner: 5, words: 6 };
  const SIZE_LIMIT = 2 ** 32;

  // Strings up to this length go into the engine and out of it a character
  // at a time: in Chromium, TextDecoder's set-up costs a call of a short
  // key more than the key's conversion.
  const SHORT_STRING = 256;
  const outsideAscii = /[^\x00-\x7f]/;

  // Binds the calls to instances of the engine that createEngine (the
  // factory of qzt38-engine.js, which instantiates synchronously) makes.
  // WebAssembly memory only grows, so an instance whose memory a call grew is
  // let go once the call is done, and the next call starts a fresh one: a
  // large text's memory goes back with its call. Every instance comes from
  // the same compilation. The tests set a smaller keptSize, to reach the
  // larger texts' path with small ones. The engine runs its SIMD build where
  // the engine validates SIMD, unless forceScalar asks for the scalar one.
  function bindEngine(createEngine, { keptSize = KEPT_SIZE, forceScalar = false } = {}) {
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    const sharedCompilation = {};
    // The character codes of a short result, in an array of its size kept
    // from call to call: resizing one array for results of varying sizes
    // cost Chromium half as much again.
    const codesOfSize = [];
    let engine = null;
    let startSize = 0;
    // The instance's views of its memory and its calls of a string, read once
    // an instance: a property of the engine's module object costs a call of
    // a short key more than a variable.
    let heap = null;
    let heapWords = null;
    let encodeCall = null;
    let decodeUtf8Call = null;
    let checkCall = null;
    // The kept memory: a result size, a qzt38_lines, which starts empty
    // (QZT38_LINES_INIT) and is left empty by every call, an input and an
    // output. It belongs to the instance it was allocated in.
    let kept = null;

    function current() {
      if (engine === null) {
        const instance = createEngine({ sharedCompilation, forceScalar });
        if (sharedCompilation.error) throw sharedCompilation.error;
        engine = instance;
        heap = engine.HEAPU8;
        heapWords = engine.HEAPU32;
        startSize = heap.length;
        encodeCall = engine._qzt38_encode;
        decodeUtf8Call = engine._qzt38_decode_utf8;
        checkCall = engine._qzt38_check;
        kept = null;
      }
      return engine;
    }

    // Both views are replaced whenever the engine's memory grows, which
    // leaves the former ones empty.
    function bytes() {
      if (heap.length === 0) heap = engine.HEAPU8;
      return heap;
    }
    function words() {
      if (heapWords.length === 0) heapWords = engine.HEAPU32;
      return heapWords;
    }

    function release() {
      if (engine !== null && bytes().length > startSize) engine = null;
    }

    // A NUL-terminated text of the engine's, which never frees it.
    function cString(at) {
      const memory = bytes();
      return decoder.decode(memory.subarray(at, memory.indexOf(0, at)));
    }

    function allocate(size, what) {
      const at = size < SIZE_LIMIT ? engine._malloc(size) : 0;
      if (at === 0) throw new RangeError(`qzt38: no memory for ${what}`);
      return at;
    }

    function keptMemory(size) {
      if (kept === null) {
        const header = (1 + LINES.words) * WORD;
        const resultSize = allocate(header + 2 * keptSize, `an input of ${size} bytes`);
        kept = {
          resultSize, resultWord: resultSize / WORD, lines: resultSize + WORD, input: resultSize + header,
          output: resultSize + header + keptSize,
        };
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

    // Runs `name`, a one-text function of the interface, on `size` bytes that
    // write(view) puts in place, in a view of exactly that size; returns what
    // read(view, refused) makes of the result, a view valid only inside it.
    // The result goes to the kept output where it fits, else to memory of
    // the size the call measured.
    function convertOne(name, size, write, read) {
      const call = current()[name];
      try {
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
      } finally {
        release();
      }
    }

    // Writes `text`, of ASCII characters alone where it is longer than
    // SHORT_STRING, into the engine's memory at `at`, a byte a character;
    // false where a character lies outside ASCII.
    function writeAscii(text, at) {
      const size = text.length;
      const memory = bytes();
      if (size > SHORT_STRING) {
        encoder.encodeInto(text, memory.subarray(at, at + size));
        return true;
      }
      let all = 0;
      for (let i = 0; i < size; i += 1) {
        const code = text.charCodeAt(i);
        all |= code;
        memory[at + i] = code;
      }
      return all < 0x80;
    }

    // The result of `size` bytes at `at` as a string: short ASCII ones a
    // character at a time, the others through readLong(view).
    function readString(at, size, readLong) {
      const memory = bytes();
      if (size <= SHORT_STRING) {
        let all = 0;
        const codes = codesOfSize[size] || (codesOfSize[size] = new Array(size).fill(0));
        for (let i = 0; i < size; i += 1) {
          const code = memory[at + i];
          all |= code;
          codes[i] = code;
        }
        if (all < 0x80) return String.fromCharCode.apply(null, codes);
      }
      return readLong(memory.subarray(at, at + size));
    }

    // Runs `name`, a one-text function of the interface, on the string
    // `text`: its result as a string (readLong(view) making those that are
    // long or outside ASCII), or null, without a call, where a character of
    // `text` lies outside ASCII. refusedLast() tells whether the engine
    // refused the text.
    let refused = false;
    function convertString(encoding, text, readLong) {
      current();
      const call = encoding ? encodeCall : decodeUtf8Call;
      const size = text.length;
      try {
        if (size > SHORT_STRING && outsideAscii.test(text)) return null;
        const input = inputMemory(size);
        let output = 0;
        try {
          if (!writeAscii(text, input)) return null;
          let out = kept.output;
          let status = call(input, size, out, keptSize, kept.resultSize);
          if (status === BUFFER_TOO_SMALL) {
            const needed = words()[kept.resultWord];
            output = allocate(needed, `the result of an input of ${size} bytes`);
            out = output;
            status = call(input, size, out, needed, kept.resultSize);
          }
          failOn(status, size);
          refused = status === REFUSED;
          return readString(out, words()[kept.resultWord], readLong);
        } finally {
          releaseInput(input);
          if (output !== 0) engine._free(output);
        }
      } finally {
        release();
      }
    }

    // The round-trip check of the string `text`, or null, without a call,
    // where a character of it lies outside ASCII.
    function checkString(text) {
      current();
      const check = checkCall;
      const size = text.length;
      try {
        if (size > SHORT_STRING && outsideAscii.test(text)) return null;
        const input = inputMemory(size);
        let status;
        try {
          if (!writeAscii(text, input)) return null;
          status = check(input, size);
        } finally {
          releaseInput(input);
        }
        failOn(status, size);
        return status === ACCEPTED;
      } finally {
        release();
      }
    }

    // The round-trip check of `size` bytes that write(view) puts in place.
    function checkOne(size, write) {
      const check = current()._qzt38_check;
      try {
        const input = inputMemory(size);
        let status;
        try {
          write(bytes().subarray(input, input + size));
          status = check(input, size);
        } finally {
          releaseInput(input);
        }
        failOn(status, size);
        return status === ACCEPTED;
      } finally {
        release();
      }
    }

    // Runs `name`, a batch function of the interface, on the bytes `block`, a
    // Uint8Array of this realm whose every byte is the input: { text, count,
    // refused }, the results and the indices of the refused texts, copied
    // out of the library's memory before it is released.
    function convertLines(name, block) {
      const call = current()[name];
      const size = block.length;
      try {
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
      } finally {
        release();
      }
    }

    const oneText = (name) => (size, write, read) => convertOne(name, size, write, read);
    const copy = (view) => view.slice();
    const encode = oneText('_qzt38_encode');
    const decode = oneText('_qzt38_decode');
    current();
    return {
      // Whether the engine runs its SIMD build.
      simd: engine.simd === true,
      version: cString(engine._qzt38_version()),
      invalidInputText: cString(engine._qzt38_invalid_input_text()),
      unacceptableInputPrefix: cString(engine._qzt38_unacceptable_input_prefix()),
      encode,
      decode,
      decodeUtf8: oneText('_qzt38_decode_utf8'),
      check: checkOne,
      encodeString: (text, readLong) => convertString(true, text, readLong),
      decodeUtf8String: (text, readLong) => convertString(false, text, readLong),
      refusedLast: () => refused,
      checkString,
      encodeBytes: (text) => encode(text.length, (view) => view.set(text), copy),
      decodeBytes: (text) => decode(text.length, (view) => view.set(text), copy),
      checkBytes: (text) => checkOne(text.length, (view) => view.set(text)),
      encodeLines: (block) => convertLines('_qzt38_encode_lines', block),
      decodeLines: (block) => convertLines('_qzt38_decode_lines', block),
      checkLines: (block) => convertLines('_qzt38_check_lines', block),
    };
  }

  const api = { bindEngine };
  if (typeof module === 'object' && module.exports) {
    module.exports = api;
  } else {
    root.qzt38EngineApi = api;
  }
})(this);
