// Test binaries run under node: give the program the real environment
// (GTEST_* options, XDG folders) instead of emscripten's fixed web one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process === 'object' && process.env) {
    for (var key in process.env) ENV[key] = process.env[key];
  }
});
