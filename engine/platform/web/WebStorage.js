// The player's files in the browser's persistent storage: IndexedDB mounted
// at /persistent, read in before the game starts and written back after
// every change the game makes (WebStorage.cpp calls `changed`).
//
// A write-back that fails is logged and tried again later; IndexedDB takes
// each write-back as one transaction, so a failed one leaves the last good
// save as it was. If the stored files cannot be read at all, nothing is
// written back in this session: an empty new game must not replace them.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var mount = '/persistent';
  var storage = Module['sluiceStorage'] = {
    readable: false, busy: false, again: false, failures: 0, timer: 0, syncs: 0,
  };
  var warn = function (text) { (Module['printErr'] || console.warn)('Warning: Storage: ' + text); };

  try { FS.mkdir(mount); } catch (e) { /* already there */ }
  FS.mount(IDBFS, {}, mount);

  function push() {
    if (!storage.readable) return;
    if (storage.busy) { storage.again = true; return; }
    if (storage.timer) { clearTimeout(storage.timer); storage.timer = 0; }
    storage.busy = true;
    storage.again = false;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) {
        storage.failures++;
        var wait = Math.min(30000, 500 * Math.pow(2, Math.min(storage.failures, 6)));
        warn('saving failed (' + err + '); trying again in ' + wait / 1000 + ' s');
        storage.timer = setTimeout(function () { storage.timer = 0; push(); }, wait);
        return;
      }
      storage.failures = 0;
      storage.syncs++;
      if (storage.again) push();
    });
  }
  storage.changed = push;
  // Nothing waiting to be written (for tests and the page's own checks).
  storage.idle = function () { return !storage.busy && !storage.again && !storage.timer; };

  addRunDependency('sluice-storage');
  var tries = 0;
  (function load() {
    FS.syncfs(true, function (err) {
      if (err && ++tries < 3) {
        warn('reading failed (' + err + '); trying again');
        setTimeout(load, 250 * tries);
        return;
      }
      if (err) warn('saved progress could not be read; this session will not be stored');
      storage.readable = !err;
      removeRunDependency('sluice-storage');
      // Ask the browser not to clear our storage under pressure.
      if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist)
        navigator.storage.persist().catch(function () {});
    });
  })();
});
