// The two tunes come after the first frame, apart from the page's data: the
// game does not wait for them, and a tune that fails to arrive is asked for
// again; the service worker keeps them for offline play.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, siteForTests, waitForAsync } from './harness.mjs';

const site = siteForTests();

const tunes = (page) => page.evaluate(() => window.sluice.tunes());

test('the first frame does not wait for the tunes, and each clip is filled once its tune arrives', async () => {
  // No worker, so every fetch of the tunes passes through the route below.
  const { context, page, errors, lines } = await openPhone(site.browser, { serviceWorkers: 'block' });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const asked = [];
  let bothAsked;
  const askedForBoth = new Promise((resolve) => { bothAsked = resolve; });
  await context.route('**/sounds/*.wav', async (route) => {
    const name = new URL(route.request().url()).pathname.split('/').pop();
    asked.push(name);
    if (new Set(asked).size === 2) bothAsked();
    await held;
    // The music's first fetch fails; the game asks again.
    if (name === 'music.wav' && asked.filter((n) => n === name).length === 1) await route.abort();
    else await route.continue();
  });
  await page.goto(site.url);
  await page.waitForFunction(() => performance.getEntriesByType('mark').some((m) => m.name.startsWith('sluice-scene:')));
  await askedForBoth;
  // Drawn while both tunes are still on their way.
  assert.deepEqual(await tunes(page), { endSong: false, music: false });

  release();
  await page.waitForFunction(() => window.sluice.tunes().endSong);
  await page.waitForFunction(() => window.sluice.tunes().music, null, { timeout: 20000 });
  assert.deepEqual(asked.filter((n) => n === 'music.wav').length, 2);
  assert.ok(lines.some((l) => l.includes('sounds/music.wav') && l.includes('trying again')), lines.join('\n'));
  // The refused fetch is the only error.
  assert.deepEqual(errors.filter((e) => !/music\.wav|Failed to load resource/.test(e)), []);
  await context.close();
});

test('a first visit keeps the tunes for offline play, though the worker came after them', async () => {
  const { context, page, errors } = await openPhone(site.browser);
  await page.goto(site.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => Object.values(window.sluice.tunes()).every((ready) => ready));
  await waitForAsync(page, async () => {
    const kept = [];
    for (const key of await caches.keys()) kept.push(...(await (await caches.open(key)).keys()).map((r) => r.url));
    return ['sounds/endSong.wav', 'sounds/music.wav'].every((f) => kept.some((u) => u.endsWith('/' + f)));
  });
  assert.deepEqual(errors, []);
  await context.close();
});
