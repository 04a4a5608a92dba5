// The browser build's figures, measured in Debian's headless chromium against a real
// quorvane-server serving the build on 127.0.0.1:
//   - what a first visit transfers (page, scripts, WebAssembly, data; compressed as sent);
//   - navigation to the first frame the game drew, median of 5 fresh visits, and of 5 visits
//     with the cache (and service worker) of an earlier one;
//   - a guest's whole solo match at 1920x1080 (one pixel per point): the game's work per battle
//     frame and the time between frames, and the WebAssembly memory at its end (it only grows,
//     so that is its peak).
//
//   node bench/web/figures.mjs SERVER SITE     (prints FIGURE lines, as the native probes do)
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [serverPath, site] = process.argv.slice(2);
const root = new URL('../..', import.meta.url).pathname;
const { chromium } = await import(pathToFileURL(join(root, 'tests/web/node_modules/playwright-core/index.mjs')).href);

const data = mkdtempSync(join(tmpdir(), 'quorvane-figures-'));
const server = spawn(serverPath, ['--listen', '127.0.0.1:0', '--data-dir', data, '--web-root', site, '--quiet'],
  { stdio: ['ignore', 'ignore', 'pipe'] });
const origin = await new Promise((resolve) => {
  let log = '';
  server.stderr.on('data', (chunk) => {
    log += chunk;
    const match = /listening on 127\.0\.0\.1:(\d+)/.exec(log);
    if (match) resolve(`http://127.0.0.1:${match[1]}`);
  });
});
const chromiumPath = (process.env.PATH || '').split(':').map((dir) => join(dir, 'chromium')).find(existsSync);
const browser = await chromium.launch({
  executablePath: process.env.QUORVANE_CHROMIUM || chromiumPath, headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    ...(process.getuid() === 0 ? ['--no-sandbox'] : [])]
});
const Patience = { timeout: 300000, polling: 'raf' };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const firstFrame = async (page) => {
  await page.waitForFunction(() => window.quorvaneFirstFrame !== undefined, null, Patience);
  return page.evaluate(() => window.quorvaneFirstFrame);
};
const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// First visits, each in a fresh profile; the first one's transfer is counted.
const fresh = [];
let transferred = 0;
for (let i = 0; i < 5; ++i) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const sizes = [];
  if (i === 0) {
    page.on('requestfinished', (request) => sizes.push(request.sizes().then((s) => s.responseBodySize + s.responseHeadersSize)));
  }
  await page.goto(`${origin}/`);
  fresh.push(await firstFrame(page));
  if (i === 0) {
    transferred = (await Promise.all(sizes)).reduce((a, b) => a + b, 0);
  }
  await context.close();
}
// Visits again with one profile: its cache and its service worker hold the build.
const cached = [];
{
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  await firstFrame(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready, null, Patience);
  for (let i = 0; i < 5; ++i) {
    await page.goto(`${origin}/`);
    cached.push(await firstFrame(page));
  }
  await context.close();
}
// A guest's solo match on the full-HD screen the native probe uses.
const context = await browser.newContext({ viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1, hasTouch: true });
const page = await context.newPage();
await page.goto(`${origin}/`);
const state = () => page.evaluate(() => window.quorvaneProbe('state'));
const tap = async (path) => {
  const at = await page.evaluate((p) => window.quorvaneProbe(`element ${p}`), path);
  await page.touchscreen.tap(at.x, at.y);
  const from = (await state()).frame;
  await page.waitForFunction((f) => window.quorvaneProbe('state').frame > f + 20, from, Patience);
};
await page.waitForFunction(() => { const s = window.quorvaneProbe && window.quorvaneProbe('state'); return s && s.ready; }, null, Patience);
await tap('Guest');
for (const name of (await state()).team) await tap(`Card_${name}/Take`);
for (const name of ['NeonRay', 'VoltEdge', 'LyraStormblade', 'IronBulk']) {
  if ((await state()).team.length < 3) await tap(`Card_${name}/Take`);
}
await tap('Start');
await page.waitForFunction(() => window.quorvaneProbe('state').battle !== null, null, Patience);
for (let taps = 0; taps < 400; ++taps) {
  const now = await state();
  if (!now.battle || now.battle.over) break;
  if (now.battle.toAct && now.battle.tap) await page.touchscreen.tap(now.battle.tap.x, now.battle.tap.y);
  await page.waitForFunction((f) => window.quorvaneProbe('state').frame >= f + 8, now.frame, Patience);
}
const end = await state();
const memory = await page.evaluate(() => Module.HEAPU8.length);
await browser.close();
server.kill();
rmSync(data, { recursive: true, force: true });

const figure = (name, value) => console.log(`FIGURE ${name} ${value}`);
figure('first_visit_transfer_mb', (transferred / 1e6).toFixed(2));
figure('first_frame_fresh_median_ms', median(fresh).toFixed(0));
figure('first_frame_cached_median_ms', median(cached).toFixed(0));
figure('battle_frames', end.battleFrames.count);
figure('battle_frame_work_ms', end.battleFrames.workMs.toFixed(2));
figure('battle_frame_interval_ms', end.battleFrames.intervalMs.toFixed(2));
figure('match_finished', end.battle ? end.battle.over : false);
figure('wasm_memory_mb', (memory / (1024 * 1024)).toFixed(1));
