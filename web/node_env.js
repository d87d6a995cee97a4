// The node runner: the machine settings come from the process environment, as natively, and
// an open asked not to wait (a named pipe without a writer) does not wait here either: the file
// system layer of this emscripten drops that flag on its way to node.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const name of Object.keys(process.env)) {
    if (name.startsWith('PC_')) ENV[name] = process.env[name];
  }
  const O_NONBLOCK = 2048;  // musl's value, as the wasm code passes it
  const flagsForNode = NODEFS.flagsForNode;
  NODEFS.flagsForNode = function (flags) {
    const mapped = flagsForNode(flags);
    return flags & O_NONBLOCK ? mapped | require('fs').constants.O_NONBLOCK : mapped;
  };
});
