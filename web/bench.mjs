// Benchmark of the web build in headless Chromium (not a test: it measures,
// it does not judge). Build the web preset first, then:
//   node web/bench.mjs [--runs N]
// Reports the bytes of a first visit (raw and gzip, per file; the tunes
// fetched after the first frame apart), the time from
// navigation to the first drawn frame and to the first drawn map frame, and
// to the first drawn frame of a puzzle opened by its address, and the median
// frame of the largest puzzle (update and draw submission, and
// the browser's frame interval).
import { gzipSync } from 'node:zlib';

import { launch, openPhone, startServer, waitForScene, waitForState } from './tests/harness.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const kib = (n) => (n / 1024).toFixed(0) + ' KiB';

const server = await startServer();
const browser = await launch();
try {
  // First visit: every response a fresh profile receives until the map is up.
  {
    const { context, page } = await openPhone(browser);
    const bodies = [];
    page.on('response', async (r) => {
      const url = new URL(r.url());
      if (!url.protocol.startsWith('http')) return;  // the page's own blob of web.js
      try { bodies.push({ url: url.pathname, bytes: await r.body() }); } catch { /* redirects */ }
    });
    await page.goto(server.url);
    await waitForScene(page, 'Island');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitForState(page, () => Object.values(window.sluice.tunes()).every((ready) => ready));
    // The tunes come after the first frame: they are not in the first visit's figure.
    const late = (url) => url.includes('/sounds/');
    const report = (title, list, target) => {
      let raw = 0, gz = 0;
      console.log(title);
      for (const { url, bytes } of list.sort((a, b) => b.bytes.length - a.bytes.length)) {
        const z = gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        gz += z;
        console.log(`  ${url.padEnd(34)} ${kib(bytes.length).padStart(9)} raw ${kib(z).padStart(9)} gzip`);
      }
      console.log(`  total ${(raw / 1048576).toFixed(2)} MiB raw, ${(gz / 1048576).toFixed(2)} MiB gzip${target}`);
    };
    report('first visit, what the page fetches to start:', bodies.filter((b) => !late(b.url)), ' (target 3 MB gzip)');
    report('then, after the first frame:', bodies.filter((b) => late(b.url)), '');
    await context.close();
  }

  // Navigation to the first drawn frame and the first drawn map frame, each
  // run in a fresh profile (nothing cached).
  const first = [], map = [];
  for (let i = 0; i < runs; i++) {
    const { context, page } = await openPhone(browser);
    await page.goto(server.url);
    await waitForScene(page, 'Island');
    const marks = await page.evaluate(() => ({
      first: performance.getEntriesByType('mark').find((m) => m.name.startsWith('sluice-scene:'))?.startTime,
      map: performance.getEntriesByName('sluice-scene:Island')[0]?.startTime,
    }));
    first.push(marks.first);
    map.push(marks.map);
    await context.close();
  }
  console.log(`navigation to the first drawn frame: median ${median(first).toFixed(0)} ms of ${runs} (target 1.5 s)`);
  console.log(`navigation to the first drawn map frame: median ${median(map).toFixed(0)} ms ` +
    '(the boot logos hold the map back for at least 2.5 s by design)');

  // A puzzle opened by its address: navigation to its first drawn frame,
  // the board built with its sounds (read from the packed data, not drawn).
  const puzzle = [];
  for (let i = 0; i < runs; i++) {
    const { context, page } = await openPhone(browser);
    await page.goto(server.url + '?level=' + encodeURIComponent('1-Door Mat'));
    await waitForScene(page, '1-Door Mat');
    puzzle.push(await page.evaluate(() => performance.getEntriesByName('sluice-scene:1-Door Mat')[0]?.startTime));
    await context.close();
  }
  console.log(`navigation to the first drawn frame of "1-Door Mat": median ${median(puzzle).toFixed(0)} ms of ${runs}`);

  // The largest puzzle, idle after the walk-in: 240 frames.
  {
    const { context, page } = await openPhone(browser);
    await page.goto(server.url + '?level=' + encodeURIComponent('1-Last One Out'));
    await waitForScene(page, '1-Last One Out');
    await waitForState(page, (s) => s.puzzle && s.puzzle.player.canMove);
    const intervals = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      const step = (t) => { times.push(t); if (times.length < 241) requestAnimationFrame(step); else resolve(times); };
      requestAnimationFrame(step);
    }).then((t) => t.slice(1).map((v, i) => v - t[i])));
    const work = await page.evaluate(() => window.sluice.frameTimes());
    console.log(`puzzle "1-Last One Out": median update + draw submission ${median(work).toFixed(2)} ms, ` +
      `median frame interval ${median(intervals).toFixed(2)} ms (${work.length} frames)`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
