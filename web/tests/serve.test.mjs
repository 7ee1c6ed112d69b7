// web/serve.py on a small site of the test's own (no build needed): the
// site's files and nothing else, no folder listings, and a clean 400 for a
// path that is not a path.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const serve = join(dirname(fileURLToPath(import.meta.url)), '..', 'serve.py');
let root, server, address;

before(async () => {
  // A build folder: the site inside, with the build's own files around it.
  root = mkdtempSync(join(tmpdir(), 'sluice-serve-'));
  const site = join(root, 'site');
  mkdirSync(join(site, 'icons'), { recursive: true });
  mkdirSync(join(root, 'CMakeFiles'));
  writeFileSync(join(site, 'index.html'), '<p>page</p>');
  writeFileSync(join(site, 'sw.js'), '// worker');
  writeFileSync(join(site, 'icons', 'icon-192.png'), 'png');
  writeFileSync(join(root, 'CMakeFiles', 'web.o'), 'object');
  server = spawn('python3', [serve, site, '--port', '0', '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = new URL(await new Promise((resolve, reject) => {
    server.once('exit', (code) => reject(new Error(`serve.py exited with ${code}`)));
    server.stdout.once('data', (d) => resolve(String(d).trim()));
  }));
});

after(() => {
  server?.kill();
  if (root) rmSync(root, { recursive: true, force: true });
});

// The status of a GET of `path` sent as it stands, not normalised.
const status = (path) => new Promise((resolve, reject) => {
  const req = request({ host: address.hostname, port: address.port, path }, (res) => {
    res.resume();
    resolve(res.statusCode);
  });
  req.on('error', reject);
  req.end();
});

test('serve.py serves the site and nothing else', async () => {
  const cases = [
    ['/', 200],
    ['/?level=1-Door%20Mat', 200],
    ['/index.html', 200],
    ['/icons/icon-192.png', 200],
    ['/missing.js', 404],
    ['/icons/', 404],           // no folder listings
    ['/icons', 404],
    ['/%00', 400],              // once a dropped connection and a traceback
    ['/index.html%00.png', 400],
    ['/../CMakeFiles/web.o', 400],
    ['/..%2FCMakeFiles%2Fweb.o', 400],
    ['/icons/..%5C..%5CCMakeFiles', 400],
    ['/%ff', 400],
  ];
  for (const [path, code] of cases) assert.equal(await status(path), code, path);
  // Still serving after every bad request.
  assert.equal(await status('/sw.js'), 200);
});

test('serve.py refuses a folder that is not a site', () => {
  const run = spawnSync('python3', [serve, root, '--port', '0'], { encoding: 'utf8', timeout: 10000 });
  assert.equal(run.status, 2);
  assert.match(run.stderr, /is not a site folder/);
});
