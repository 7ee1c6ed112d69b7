// The service worker's rules, run under node on its source (no browser, no
// build): which of the files the page asks it to keep it keeps.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const source = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', 'sw.js'), 'utf8');

// The worker as the site stamps it, in a scope below the server's root.
function worker() {
  const listeners = {};
  const kept = [];
  const cache = { match: async () => undefined, add: async (file) => { kept.push(file); } };
  const self = {
    registration: { scope: 'http://127.0.0.1:8080/game/' },
    location: { origin: 'http://127.0.0.1:8080' },
    addEventListener: (type, listener) => { listeners[type] = listener; },
  };
  const stamped = source.replace('@SLUICE_VERSION@', 'test').replace('@SLUICE_FILES@', '[]')
    .replace('@SLUICE_LATER@', JSON.stringify(['fonts/DroidSansFallbackFull.ttf', 'screenshots/', 'hints/']));
  vm.runInNewContext(stamped, { self, caches: { open: async () => cache }, URL, console });
  return {
    async keep(file) {
      const waits = [];
      listeners.message({ data: { keep: file }, waitUntil: (p) => waits.push(p) });
      await Promise.all(waits);
      return kept.includes(file);
    },
  };
}

test('the worker keeps a later file only by a plain name in its folder', async () => {
  const cases = [
    ['hints/1-Door%20Mat.hints', true],
    ['screenshots/1-Door%20Mat.png', true],
    ['/game/hints/8-Tide%20Mill.hints', true],
    ['fonts/DroidSansFallbackFull.ttf', true],
    ['web.js', false],
    ['hints/', false],
    ['hints/deeper/x.hints', false],
    ['hints/..%2Fweb.js', false],
    ['hints/%2E%2E%2Fweb.js', false],
    ['hints/a%5Cb.hints', false],
    ['hints/a%00b.hints', false],
    ['hints/%E0%A4%A.hints', false],
    ['/elsewhere/hints/x.hints', false],
  ];
  for (const [file, kept] of cases) {
    assert.equal(await worker().keep(file), kept, file);
  }
});
