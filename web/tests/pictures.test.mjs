// The map's level pictures are not part of the first visit: each comes when
// its button is first selected, shows if that button is still selected, and
// a failed fetch is asked for again on the next selection; the service
// worker keeps what came for offline play.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  Fingers, openPhone, pastTitle, press, siteForTests, state, waitForAsync, waitForScene, waitForState,
} from './harness.mjs';

const site = siteForTests();

const kLevel = '1-Door Mat';
const kPicture = 'screenshots/' + kLevel;
// The map opens with a button chosen but no panel, where a tap would play:
// a short pan lets go of it, so the next tap selects.
async function offTheButtons(page, fingers) {
  await fingers.swipe({ x: 195, y: 500 }, { x: 160, y: 470 });
  await waitForState(page, (s) => s.selected === null);
}
const isPicture = (url) => new URL(url).pathname.includes('/screenshots/');

test('a level picture is fetched when its button is selected, and again after a failed fetch', async () => {
  // No worker, so every fetch passes through the route below.
  const { context, page, errors, lines } = await openPhone(site.browser, { serviceWorkers: 'block' });
  const asked = [];
  await context.route('**/screenshots/*', async (route) => {
    asked.push(decodeURIComponent(new URL(route.request().url()).pathname.split('/').pop()));
    // The first fetch fails.
    if (asked.length === 1) await route.abort();
    else await route.continue();
  });
  await page.goto(site.url);
  await waitForScene(page, 'Island');
  const fingers = new Fingers(page);
  await pastTitle(page, fingers);
  assert.deepEqual(asked, []);

  await offTheButtons(page, fingers);
  await press(page, fingers, kLevel);
  await waitForState(page, (s, name) => s.selected === name, kLevel);
  // Asked for when the panel opens, after the camera's glide; none shows.
  const logged = (l) => l.includes(encodeURI(kLevel)) && l.includes('trying again');
  if (!lines.some(logged)) await page.waitForEvent('console', { predicate: (m) => logged(m.text()) });
  assert.deepEqual(asked, [kLevel + '.png']);
  assert.equal((await state(page)).levelPicture, null);

  // Selected again: asked again, and shown.
  await press(page, fingers, 'DeselectButton');
  await waitForState(page, (s) => s.selected === null);
  await press(page, fingers, kLevel);
  await waitForState(page, (s, name) => s.levelPicture === name, kPicture);
  assert.deepEqual(asked, [kLevel + '.png', kLevel + '.png']);

  // Once here, it is not fetched again.
  await press(page, fingers, 'DeselectButton');
  await waitForState(page, (s) => s.selected === null);
  await press(page, fingers, kLevel);
  await waitForState(page, (s, name) => s.levelPicture === name, kPicture);
  assert.equal(asked.length, 2);
  assert.deepEqual(errors.filter((e) => !/screenshots|Failed to load resource/.test(e)), []);
  await context.close();
});

test('a first visit fetches no level picture, and keeps the one it shows for offline play', async () => {
  const { context, page, errors } = await openPhone(site.browser);
  const fetched = [];
  page.on('request', (r) => fetched.push(r.url()));
  await page.goto(site.url);
  await waitForScene(page, 'Island');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const fingers = new Fingers(page);
  await pastTitle(page, fingers);
  assert.deepEqual(fetched.filter(isPicture), []);

  await offTheButtons(page, fingers);
  await press(page, fingers, kLevel);
  await waitForState(page, (s, name) => s.levelPicture === name, kPicture);
  assert.deepEqual(fetched.filter(isPicture).map((u) => decodeURIComponent(new URL(u).pathname.split('/').pop())), [kLevel + '.png']);
  await waitForAsync(page, async (url) => {
    for (const name of await caches.keys()) if (await (await caches.open(name)).match(url)) return true;
    return false;
  }, encodeURI(kPicture + '.png'));
  assert.deepEqual(errors, []);
  await context.close();
});
