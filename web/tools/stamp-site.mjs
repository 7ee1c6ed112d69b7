// Finishes the web build's site folder: the page with the sizes of what it
// downloads, the manifest, and the service worker with this build's version
// (a hash of every file it caches) and file list.
//   node stamp-site.mjs SITE_DIR WEB_SOURCE_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const [site, source] = process.argv.slice(2);
if (!site || !source) {
  console.error('usage: node stamp-site.mjs SITE_DIR WEB_SOURCE_DIR');
  process.exit(2);
}

// Loaded by the page itself, with a progress bar over their bytes.
const downloads = ['web.js', 'web.wasm', 'web.data'];
// Fetched by the game later: the font only when a language needs it, the
// tunes after the first frame, a level picture when the map first shows it,
// a hint table when its puzzle opens (a name ending in / stands for the files
// under that folder).
const later = ['fonts/DroidSansFallbackFull.ttf', 'sounds/endSong.wav', 'sounds/music.wav', 'screenshots/', 'hints/'];
const isLater = (f) => later.some((l) => (l.endsWith('/') ? f.startsWith(l) : f === l));

const sizes = {};
for (const name of downloads) sizes[name] = statSync(join(site, name)).size;
const page = readFileSync(join(source, 'index.html'), 'utf8').replace('@SLUICE_DOWNLOADS@', JSON.stringify(sizes));
writeFileSync(join(site, 'index.html'), page);
copyFileSync(join(source, 'manifest.webmanifest'), join(site, 'manifest.webmanifest'));

function walk(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? walk(path) : [relative(site, path)];
  });
}
// What the worker caches as it installs; the rest but the later files are
// build leftovers that the page never asks for.
const all = walk(site);
const files = all.filter((f) => /^(index\.html|manifest\.webmanifest|web\.(js|wasm|data)|icons\/.*\.png)$/.test(f)).sort();

// The later files count too: a changed picture or table is a new build, and
// the old cache, which may hold the old one, goes.
const hash = createHash('sha256');
for (const f of [...files, ...all.filter(isLater).sort()]) hash.update(f).update('\0').update(readFileSync(join(site, f)));
const version = hash.digest('hex').slice(0, 16);

const worker = readFileSync(join(source, 'sw.js'), 'utf8')
  .replace('@SLUICE_VERSION@', version)
  .replace('@SLUICE_FILES@', JSON.stringify(['./', ...files]))
  .replace('@SLUICE_LATER@', JSON.stringify(later));
writeFileSync(join(site, 'sw.js'), worker);
console.log(`site ${site}: version ${version}, ${files.length} files cached`);
