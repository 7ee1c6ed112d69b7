// A new player's first puzzle on a phone, by touch: boot to the map, pick
// "1-Door Mat", solve it with a swipe, watch the count go up, and find the
// solve kept across a reload and an offline start.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  Fingers, frames, launch, swipeUntil, openPhone, pastTitle, phone, pointOf, press, screenshot, startServer, state, waitForScene,
  waitForState,
} from './harness.mjs';

const kPuzzle = '1-Door Mat';
let server, browser, phonePage;

before(async () => {
  server = await startServer();
  browser = await launch();
  phonePage = await openPhone(browser);
});
after(async () => {
  await phonePage?.context.close();
  await browser?.close();
  server?.close();
});

test('the page boots to the map, drawn at device pixels, with no console error', async () => {
  const { page, errors } = phonePage;
  await page.goto(server.url);
  await waitForScene(page, 'Island');
  await pointOf(page, kPuzzle);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, loader: getComputedStyle(document.getElementById('loader')).display };
  });
  assert.deepEqual([canvas.width, canvas.height],
    [phone.viewport.width * phone.deviceScaleFactor, phone.viewport.height * phone.deviceScaleFactor]);
  const s = await state(page);
  assert.deepEqual(s.save.completed, []);
  await frames(page, 20);  // past the fade in
  await screenshot(page, 'web-map.png');
  assert.deepEqual(errors, []);
});

test('touches load "1-Door Mat", a swipe on the pipe solves it, the count goes up, the map shows it done', async () => {
  const { page, errors, lines } = phonePage;
  const fingers = new Fingers(page);
  // Silent until the first touch: browsers let a page make sound only then.
  assert.ok(!lines.some((l) => l.startsWith('Sound:')));
  await pastTitle(page, fingers);
  // The first press selects the button (a new game has it selected already),
  // the next one loads the puzzle.
  await press(page, fingers, kPuzzle);
  const s = await waitForState(page, (s, name) => s.scene === name || s.selected === name, kPuzzle);
  if (s.scene !== kPuzzle) await press(page, fingers, kPuzzle);
  await waitForScene(page, kPuzzle);
  assert.ok(lines.includes('Sound: openal'), lines.join('\n'));

  // The browser's storage refuses writes for now (a full disk, say).
  await page.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = () => { throw new DOMException('no room', 'QuotaExceededError'); };
  });

  // Once the player has walked in and the picture has faded in (the board
  // takes no touch under the fade), one swipe pushes the pipe up between the ends.
  await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
  await swipeUntil(page, fingers, [2, 2], [2, 1], (s) => s.scene === 'Complete' || (s.puzzle && s.puzzle.won));
  await waitForScene(page, 'Complete');

  // Every counter text the completion screen shows, until it reads one solved.
  const seen = await page.waitForFunction(() => {
    window.seenTexts = window.seenTexts || [];
    for (const t of window.sluice.state().texts)
      if (/\/ 50$/.test(t.text) && !window.seenTexts.includes(t.text)) window.seenTexts.push(t.text);
    return window.seenTexts.includes('1 / 50') && window.seenTexts;
  }, null, { timeout: 20000, polling: 'raf' });
  assert.deepEqual(await seen.jsonValue(), ['0 / 50', '1 / 50']);

  // The map records the solve once it is back, then shows the button done.
  const map = await waitForState(page, (s, name) => s.scene === 'Island' && s.save.completed.includes(name), kPuzzle, 30000);
  assert.deepEqual(map.save.completed, [kPuzzle]);
  const done = waitForState(page, (s, name) => s.buttons.some((b) => b.name === name && b.state === 'completed'), kPuzzle);
  done.catch(() => {});  // awaited below
  // The save could not be written back: said so, and kept for another try.
  await page.waitForFunction(() => !window.sluice.storageIdle(), null, { timeout: 10000 });
  assert.ok(phonePage.warnings.some((w) => /Storage: saving failed/.test(w)), phonePage.warnings.join('\n'));
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  await done;
  await screenshot(page, 'web-map-solved.png');
  assert.deepEqual(errors, []);
});

test('a reload keeps the solve, and a reload with the network cut starts from the service worker', async () => {
  const { context, page, errors } = phonePage;
  // The storage takes writes again: the retry writes the solve back.
  await page.waitForFunction(() => window.sluice.storageIdle(), null, { timeout: 30000 });
  await page.reload();
  await waitForScene(page, 'Island');
  assert.deepEqual((await state(page)).save.completed, [kPuzzle]);

  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
  await context.setOffline(true);
  try {
    const response = await page.reload();
    assert.ok(response.fromServiceWorker(), 'the page came from the service worker');
    await waitForScene(page, 'Island');
    assert.deepEqual((await state(page)).save.completed, [kPuzzle]);
  } finally {
    await context.setOffline(false);
  }
  assert.deepEqual(errors, []);
});
