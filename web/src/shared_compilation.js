// Put at the start of the engine's factory by emcc --pre-js, where the
// factory's own names are in scope.
//
// The engine holds two builds of the core (web/tools/join_engines.cjs):
// the one with the WebAssembly SIMD kernels where the engine validates SIMD,
// and the scalar one elsewhere or when the caller gives the factory
// `forceScalar: true`. The factory's `simd` tells which one an instance runs.
// A property, not a function of its own, so that emcc keeps it.
Module['chooseSimd'] = function () {
  // A function of one i8x16.splat and one i8x16.popcnt: the SIMD
  // instructions that the kernels use came with them.
  var probe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65,
    0, 253, 15, 253, 98, 11]);
  Module['simd'] = !Module['forceScalar'] && WebAssembly.validate(probe);
  return Module['simd'];
};

// A caller that gives the factory `sharedCompilation: {}` gets every
// instance made with that object from one compilation of the WebAssembly: a
// fresh instance then costs its memory alone, and runs the code that the
// browser or node has already optimised. The factory swallows a failure
// here; the object keeps it, as `error`, for the caller to throw.
if (Module['sharedCompilation']) {
  Module['instantiateWasm'] = function (imports, receiveInstance) {
    var shared = Module['sharedCompilation'];
    try {
      if (!shared.module) shared.module = new WebAssembly.Module(getBinary(wasmBinaryFile));
      var instance = new WebAssembly.Instance(shared.module, imports);
    } catch (error) {
      shared.error = error;
      throw error;
    }
    receiveInstance(instance, shared.module);
    return instance.exports;
  };
}
