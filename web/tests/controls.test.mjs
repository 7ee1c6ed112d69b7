// The map's pinch zoom and the browser's back gesture, on a phone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Fingers, launch, openPhone, pointOf, screenshot, startServer, state, waitForScene, waitForState } from './harness.mjs';

let server, browser;
before(async () => {
  server = await startServer();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

test('two fingers zoom the map in and out, never past its limits', async () => {
  const { context, page, errors } = await openPhone(browser);
  await page.goto(server.url);
  await waitForScene(page, 'Island');
  const fingers = new Fingers(page);
  const start = (await state(page)).camera.fov;
  const centre = { x: 195, y: 422 };

  // Fingers moving apart narrow the view, a little at first.
  await fingers.pinch(centre, 100, 140, 4);
  const narrower = (await state(page)).camera.fov;
  assert.ok(narrower < start && narrower > 140, `${start} -> ${narrower}`);
  // Far apart, then far together: the view stops at each end.
  await fingers.pinch(centre, 20, 380, 12);
  assert.equal((await state(page)).camera.fov, 140);
  await fingers.pinch(centre, 380, 20, 12);
  await fingers.pinch(centre, 380, 20, 12);
  assert.equal((await state(page)).camera.fov, 165);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the back gesture inside a puzzle returns to the map', async () => {
  const { context, page, errors } = await openPhone(browser);
  await page.goto(server.url + '?level=' + encodeURIComponent('1-Door Mat'));
  await waitForScene(page, '1-Door Mat');
  await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
  await pointOf(page, [2, 2]);
  await screenshot(page, 'web-puzzle.png');
  await page.goBack();
  await waitForScene(page, 'Island');
  // The game took the step back: the page is still there to go back from.
  assert.equal(await page.evaluate(() => history.state && history.state.sluice), true);
  assert.deepEqual(errors, []);
  await context.close();
});
