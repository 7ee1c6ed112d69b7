// A puzzle's hint table comes from beside the page as the puzzle opens,
// before any hint is asked; with it a hint from a dead end far into the
// largest puzzle answers at once, where a search of every board still
// reachable would take seconds of frames, and the service worker keeps the
// table for offline play.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Fingers, launch, openPhone, press, startServer, waitForAsync, waitForScene, waitForState } from './harness.mjs';

let server, browser;
before(async () => {
  server = await startServer();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const kLevel = '8-Landfall';
// Eleven steps along its solution, then one that leaves no way to the exit.
const kToDeadEnd = 'LLLUURUULURD';
const kKeys = { L: 'ArrowLeft', R: 'ArrowRight', U: 'ArrowUp', D: 'ArrowDown' };
const tableOf = (url) => {
  const path = new URL(url).pathname;
  return path.includes('/hints/') ? decodeURIComponent(path.split('/').pop()) : null;
};

test('a dead end far into the largest puzzle asks for undo within a second, from the table fetched as it opened', async () => {
  const { context, page, errors } = await openPhone(browser);
  const fetched = [];
  page.on('requestfinished', (r) => { if (tableOf(r.url())) fetched.push(tableOf(r.url())); });
  await page.goto(server.url + '?level=' + encodeURIComponent(kLevel));
  await waitForScene(page, kLevel);
  const opened = await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
  assert.equal(opened.puzzle.hint.plan, null);
  if (!fetched.length) await page.waitForEvent('requestfinished', { predicate: (r) => tableOf(r.url()) !== null });
  assert.deepEqual(fetched, [kLevel + '.hints']);

  for (const [i, step] of [...kToDeadEnd].entries()) {
    await page.keyboard.press(kKeys[step]);
    await waitForState(page, (s, n) => s.puzzle.undoIndex === n && s.puzzle.player.canMove, i + 1);
  }
  const asked = await waitForState(page, (s) => !s.puzzle.hint.thinking);
  const fingers = new Fingers(page);
  await press(page, fingers, 'HintButton');
  const answered = await waitForState(page, (s) => s.puzzle.hint.plan !== null);
  assert.equal(answered.puzzle.hint.plan, 'undo');
  assert.equal(answered.puzzle.hint.table, true);
  // In game time, which runs with the frames: a search from here would take hundreds of them.
  assert.ok(answered.time - asked.time < 1, `answered ${answered.time - asked.time} s after asking`);
  assert.deepEqual(answered.puzzle.markers, []);
  assert.deepEqual(fetched, [kLevel + '.hints']);

  await waitForAsync(page, async (url) => {
    for (const name of await caches.keys()) if (await (await caches.open(name)).match(url)) return true;
    return false;
  }, 'hints/' + encodeURIComponent(kLevel) + '.hints');
  assert.deepEqual(errors, []);
  await context.close();
});
