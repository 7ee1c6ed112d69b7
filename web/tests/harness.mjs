// Shared set-up of the browser tests: the site served by web/serve.py, the
// system's Chromium (no browser download) with software WebGL 2, a phone's
// shape, console errors collected, and real touch events sent through the
// browser's input pipeline.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = process.env.SLUICE_SOURCE_DIR || join(here, '..', '..');
export const siteDir = process.env.SLUICE_SITE_DIR || join(sourceDir, 'build', 'web', 'apps', 'web', 'site');

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Bounds every wait, so a broken page fails a test instead of hanging it.
export const kBootTimeout = 20000;

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  throw new Error('chromium not found on PATH; run scripts/setup');
}

export async function startServer(site = siteDir) {
  if (!existsSync(join(site, 'sw.js'))) throw new Error(`no web build in ${site}; build the web preset`);
  const server = spawn('python3', [join(sourceDir, 'web', 'serve.py'), site, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error(`web/serve.py exited with ${code}`)));
    server.stdout.once('data', (d) => resolve(String(d).trim()));
  });
  return { url, close: () => server.kill() };
}

export async function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// A test file's server of the site and its browser: started before its
// tests, closed after them.
export function siteForTests() {
  const shared = { server: null, browser: null, get url() { return this.server.url; } };
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// A page in a fresh phone-shaped context; `errors` collects console errors
// and uncaught exceptions, `warnings` console warnings, `lines` every
// console line.
export async function openPhone(browser, options = {}) {
  const context = await browser.newContext({ ...phone, ...options });
  const page = await context.newPage();
  const errors = [], warnings = [], lines = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  return { context, page, errors, warnings, lines };
}

export async function waitForScene(page, scene, timeout = kBootTimeout) {
  await page.waitForFunction((s) => window.sluice && window.sluice.state().scene === s, scene, { timeout });
}

export const state = (page) => page.evaluate(() => window.sluice.state());

// Waits until the page reports a point for `what` (a control's name, or a cell).
export async function pointOf(page, what, timeout = kBootTimeout) {
  const handle = await page.waitForFunction((w) => {
    const p = typeof w === 'string' ? window.sluice.point(w) : window.sluice.cell(w[0], w[1]);
    return p && { x: p[0], y: p[1] };
  }, what, { timeout });
  return handle.jsonValue();
}

// Real touch events (touchstart/move/end with their phases) through the
// DevTools input domain, one finger or several; each call is one change.
export class Fingers {
  constructor(page) { this.page = page; this.session = null; }
  async send(type, points) {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    await this.session.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 1, radiusY: 1, force: 1 })),
    });
  }
  // Lets a frame or two of the game see each change (the game reads input once a frame).
  async frame() { await this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))); }
  async tap(at) {
    await this.send('touchStart', [at]);
    await this.frame();
    await this.send('touchEnd', []);
    await this.frame();
  }
  // One finger from `from` to `to` in `steps` moves.
  async swipe(from, to, steps = 8) {
    await this.send('touchStart', [from]);
    await this.frame();
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.send('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
      await this.frame();
    }
    await this.send('touchEnd', []);
    await this.frame();
  }
  // Two fingers about `centre`, spread from `fromGap` to `toGap` CSS pixels apart.
  async pinch(centre, fromGap, toGap, steps = 10) {
    const at = (gap) => [{ x: centre.x - gap / 2, y: centre.y, id: 0 }, { x: centre.x + gap / 2, y: centre.y, id: 1 }];
    await this.send('touchStart', at(fromGap));
    await this.frame();
    for (let i = 1; i <= steps; i++) {
      await this.send('touchMove', at(fromGap + (toGap - fromGap) * (i / steps)));
      await this.frame();
    }
    await this.send('touchEnd', []);
    await this.frame();
  }
}

// Page screenshots go beside the build; with SLUICE_UPDATE_DOCS=1 into docs/ too.
export async function screenshot(page, name) {
  const { mkdirSync, copyFileSync } = await import('node:fs');
  const dir = join(siteDir, '..', 'browser-screenshots');
  mkdirSync(dir, { recursive: true });
  const path = join(dir, name);
  await page.screenshot({ path, scale: 'css' });
  if (process.env.SLUICE_UPDATE_DOCS === '1') copyFileSync(path, join(sourceDir, 'docs', name));
  return path;
}

// Until the predicate holds for the page's state (polled every frame).
export async function waitForState(page, predicate, arg, timeout = kBootTimeout) {
  const handle = await page.waitForFunction(
    ([source, a]) => {
      const s = window.sluice && window.sluice.state();
      return s && new Function('s', 'arg', 'return (' + source + ')(s, arg)')(s, a) ? s : null;
    },
    [predicate.toString(), arg], { timeout, polling: 'raf' });
  return handle.jsonValue();
}

// Until a check that awaits in the page (the caches, a worker) answers
// truthy. waitForFunction takes the promise such a check returns for a
// truthy answer at once, so it would not wait at all.
export async function waitForAsync(page, check, arg, timeout = kBootTimeout) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      const answer = await page.evaluate(check, arg);
      if (answer) return answer;
    } catch (e) {
      // A start of the page between two checks.
      if (!/context was destroyed|navigat/i.test(e.message)) throw e;
    }
    if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${check}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Presses a map button or control by name: a tap at its centre.
export async function press(page, fingers, name) {
  await fingers.tap(await pointOf(page, name));
}

// A run opens the island on its title: one tap on Play goes past it.
export async function pastTitle(page, fingers) {
  await press(page, fingers, 'PlayButton');
  await waitForState(page, (s) => !s.controls.some((c) => c.name === 'PlayButton'));
}

// Swipes from one board cell to another until the game shows it took the
// swipe; a board under a fade or a menu ignores fingers, as a player finds.
export async function swipeUntil(page, fingers, fromCell, toCell, taken, tries = 8) {
  for (let i = 0; i < tries; i++) {
    await fingers.swipe(await pointOf(page, fromCell), await pointOf(page, toCell));
    try {
      return await waitForState(page, taken, null, 1500);
    } catch (e) {
      if (e.name !== 'TimeoutError') throw e;
    }
  }
  throw new Error(`the swipe from ${fromCell} to ${toCell} was never taken`);
}

// Lets the page draw `n` animation frames (a fade in takes 13 of the game's frames).
export function frames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    const step = () => (--count > 0 ? requestAnimationFrame(step) : resolve());
    requestAnimationFrame(step);
  }), n);
}
