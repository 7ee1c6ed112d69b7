// A new build reaches a player who has the old one installed: its worker
// takes over, the next start runs the new files, and the old cache goes.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { launch, openPhone, siteDir, startServer, waitForAsync, waitForScene } from './harness.mjs';

let server, browser, copy;
before(async () => {
  // A copy of the site, so the test can publish a "new build" over it.
  copy = mkdtempSync(join(tmpdir(), 'sluice-site-'));
  cpSync(siteDir, copy, { recursive: true });
  server = await startServer(copy);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
  if (copy) rmSync(copy, { recursive: true, force: true });
});

const caches = (page) => page.evaluate(() => window.caches.keys());
const pageMark = (page) => page.evaluate(() => document.documentElement.dataset.build || '');

test('a new build takes over on the next start and its old cache is dropped', async () => {
  const { context, page, errors } = await openPhone(browser);
  await page.goto(server.url);
  await waitForScene(page, 'Island');
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
  const [oldCache] = await caches(page);
  assert.match(oldCache, /^sluice-[0-9a-f]{16}$/);

  // Publish the next build: a changed page and a worker with a new version.
  const worker = readFileSync(join(copy, 'sw.js'), 'utf8');
  const oldVersion = oldCache.slice('sluice-'.length);
  writeFileSync(join(copy, 'sw.js'), worker.replace(oldVersion, 'feedfacefeedface'));
  writeFileSync(join(copy, 'index.html'),
    readFileSync(join(copy, 'index.html'), 'utf8').replace('<html lang="en">', '<html lang="en" data-build="next">'));

  // This start still runs the cached build while the new worker installs.
  await page.reload();
  await waitForScene(page, 'Island');
  assert.equal(await pageMark(page), '');
  await waitForAsync(page, async () => (await window.caches.keys()).join() === 'sluice-feedfacefeedface');

  // The next start is the new build, from the new cache.
  await page.reload();
  await waitForScene(page, 'Island');
  assert.equal(await pageMark(page), 'next');
  assert.deepEqual(await caches(page), ['sluice-feedfacefeedface']);
  assert.deepEqual(errors, []);
  await context.close();
});
