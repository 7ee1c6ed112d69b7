// A puzzle's hint table comes from beside the page as the puzzle opens,
// before any hint is asked; with it a hint from a dead end far into the
// game's last puzzle answers at once, where a search of every board still
// reachable would take seconds of frames, and the service worker keeps the
// table for offline play.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  Fingers, frames, openPhone, press, siteForTests, state, waitForAsync, waitForScene, waitForState,
} from './harness.mjs';

const site = siteForTests();

const kLevel = '8-Landfall';
// Twenty steps along its solution, then one that leaves no way to the exit.
const kToDeadEnd = 'RRUUUDLLURUULLDLDDRRR';
const kFramesToAnswer = 10;
const kKeys = { L: 'ArrowLeft', R: 'ArrowRight', U: 'ArrowUp', D: 'ArrowDown' };
const tableOf = (url) => {
  const path = new URL(url).pathname;
  return path.includes('/hints/') ? decodeURIComponent(path.split('/').pop()) : null;
};

// The keys' steps, each once the board is still again.
async function walk(page, steps) {
  for (const [i, step] of [...steps].entries()) {
    await page.keyboard.press(kKeys[step]);
    await waitForState(page, (s, n) => s.puzzle.undoIndex === n && s.puzzle.player.canMove, i + 1);
  }
}

test('a dead end far into the last puzzle asks for undo at once, from the table fetched as it opened', async () => {
  const { context, page, errors } = await openPhone(site.browser);
  const fetched = [];
  page.on('requestfinished', (r) => { if (tableOf(r.url())) fetched.push(tableOf(r.url())); });
  await page.goto(site.url + '?level=' + encodeURIComponent(kLevel));
  await waitForScene(page, kLevel);
  const opened = await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
  assert.equal(opened.hint.plan, null);
  if (!fetched.length) await page.waitForEvent('requestfinished', { predicate: (r) => tableOf(r.url()) !== null });
  assert.deepEqual(fetched, [kLevel + '.hints']);

  await walk(page, kToDeadEnd);
  await press(page, new Fingers(page), 'HintButton');
  // Within a few frames of the tap, a sixth of a second at 60 a second (not
  // timed: the machine may be slow); a search from here takes hundreds.
  let answered = await state(page);
  for (let waited = 0; answered.hint.plan === null && waited < kFramesToAnswer; ++waited) {
    await frames(page, 1);
    answered = await state(page);
  }
  assert.equal(answered.hint.plan, 'undo');
  assert.equal(answered.hint.table, true);
  assert.deepEqual(answered.puzzle.markers, []);
  assert.deepEqual(fetched, [kLevel + '.hints']);

  await waitForAsync(page, async (url) => {
    for (const name of await caches.keys()) if (await (await caches.open(name)).match(url)) return true;
    return false;
  }, 'hints/' + encodeURIComponent(kLevel) + '.hints');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a table that comes while the hint searches without it answers in its place', async () => {
  const { context, page, errors } = await openPhone(site.browser, { serviceWorkers: 'block' });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const asked = [];
  await context.route('**/hints/*', async (route) => {
    asked.push(tableOf(route.request().url()));
    await held;
    await route.continue();
  });
  await page.goto(site.url + '?level=' + encodeURIComponent(kLevel));
  await waitForScene(page, kLevel);
  await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
  await walk(page, kToDeadEnd);
  assert.deepEqual(asked, [kLevel + '.hints']);

  await press(page, new Fingers(page), 'HintButton');
  await waitForState(page, (s) => s.hint.thinking);
  release();
  const answered = await waitForState(page, (s) => s.hint.plan !== null);
  assert.equal(answered.hint.plan, 'undo');
  // Read while the search ran: a search that ended first would have left it unread.
  assert.equal(answered.hint.table, true);
  assert.deepEqual(asked, [kLevel + '.hints']);
  assert.deepEqual(errors, []);
  await context.close();
});
