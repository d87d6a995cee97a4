// The node runner: the machine settings come from the process environment, as natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const name of Object.keys(process.env)) {
    if (name.startsWith('PC_')) ENV[name] = process.env[name];
  }
});
