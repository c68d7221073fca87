// Put at the start of the engine's factory by emcc --pre-js, where the
// factory's own names are in scope. A caller that gives the factory
// `sharedCompilation: {}` gets every instance made with that object from one
// compilation of the WebAssembly: a fresh instance then costs its memory
// alone, and runs the code that the browser or node has already optimised.
// The factory swallows a failure here; the object keeps it, as `error`, for
// the caller to throw.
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
