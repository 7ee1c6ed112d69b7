// On a phone: the map's pinch zoom and a turn to landscape, the browser's
// back gesture, a hidden tab, the font only some languages fetch, and the
// message where there is no WebGL 2.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  Fingers, frames, openPhone, pastTitle, pointOf, press, screenshot, siteForTests, state, waitForScene, waitForState,
} from './harness.mjs';

const site = siteForTests();

const kLateFont = 'fonts/DroidSansFallbackFull.ttf';

test('two fingers zoom the map in and out, never past its limits; the canvas follows a turn', async () => {
  const { context, page, errors } = await openPhone(site.browser);
  const fetched = [];
  page.on('request', (r) => fetched.push(r.url()));
  await page.goto(site.url);
  await waitForScene(page, 'Island');
  const fingers = new Fingers(page);
  await pastTitle(page, fingers);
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

  // Turned to landscape: the canvas follows, in device pixels.
  await page.setViewportSize({ width: 844, height: 390 });
  await frames(page, 2);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(size, [844 * 3, 390 * 3]);
  // An English player never downloads the font of Chinese, Japanese and Korean.
  assert.ok(!fetched.some((u) => u.endsWith(kLateFont)));
  assert.deepEqual(errors, []);
  await context.close();
});

test('the back gesture inside a puzzle returns to the map', async () => {
  const { context, page, errors } = await openPhone(site.browser);
  await page.goto(site.url + '?level=' + encodeURIComponent('1-Door Mat'));
  await waitForScene(page, '1-Door Mat');
  await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
  await frames(page, 20);
  await screenshot(page, 'web-puzzle.png');
  await page.goBack();
  await waitForScene(page, 'Island');
  // The game took the step back: the page is still there to go back from.
  assert.equal(await page.evaluate(() => history.state && history.state.sluice), true);
  assert.deepEqual(errors, []);
  await context.close();
});

// The search runs a few milliseconds a frame; a software-drawn page runs few frames.
const kHintTimeout = 60000;

test('the hint button works without threads: footprints up to the next push', async () => {
  const { context, page, errors } = await openPhone(site.browser);
  try {
    await page.goto(site.url + '?level=' + encodeURIComponent('1-Drip Tray'));
    await waitForScene(page, '1-Drip Tray');
    await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
    // A hint is asked for only once the walk-in and its fade are over.
    await frames(page, 30);
    const fingers = new Fingers(page);
    await press(page, fingers, 'HintButton');
    const hinted = await waitForState(page, (s) => s.puzzle.markers.some((m) => m.kind === 'push'), null, kHintTimeout);
    assert.equal(hinted.puzzle.markers.at(-1).kind, 'push');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a hidden tab runs no frames, and the first frame back takes one frame\'s step', async () => {
  const { context, page, errors } = await openPhone(site.browser);
  await page.goto(site.url);
  await waitForScene(page, 'Island');
  // The page says it is hidden, as a browser does for a tab in the background.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  await setHidden(true);
  const before = (await state(page)).time;
  const wallBefore = await page.evaluate(() => performance.now());
  await frames(page, 20);
  assert.equal((await state(page)).time, before);
  const away = (await page.evaluate(() => performance.now())) - wallBefore;
  await setHidden(false);
  await page.waitForFunction((t) => window.sluice.state().time > t, before, { polling: 'raf' });
  const step = (await state(page)).time - before;
  assert.ok(away > 300 && step < 0.1, `away ${away} ms, first step ${step} s`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a Japanese player gets the font for it, fetched once the language is set', async () => {
  const { context, page, errors } = await openPhone(site.browser, { locale: 'ja-JP' });
  const font = page.waitForResponse((r) => r.url().endsWith(kLateFont) && r.ok(), { timeout: 20000 });
  await page.goto(site.url);
  await font;
  await waitForState(page, (s) => s.prefs.Language === 'Japanese');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a browser without WebGL 2 gets a short message instead of a blank page', async () => {
  const { context, page } = await openPhone(site.browser);
  await page.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  const asked = [];
  page.on('request', (r) => asked.push(new URL(r.url()).pathname));
  await page.goto(site.url);
  await page.waitForFunction(() => /needs WebGL 2/.test(document.getElementById('status').textContent), null,
    { timeout: 10000 });
  // Nothing of the game is downloaded for a page that cannot run it.
  assert.ok(!asked.some((p) => /web\.(wasm|data|js)$/.test(p)), asked.join(' '));
  await context.close();
});
