// The browser build in a real browser: Debian's chromium (WebGL 2 through SwiftShader when
// headless), driven by playwright-core, against a real quorvane-server on 127.0.0.1 that serves
// the build. Phone (touch, 915x412 at 2.625) and tablet emulation. Every wait is for a state the
// game reports through its probe (tools/PageProbe.h), never for a time.
//
//   node run.mjs SERVER SITE SHOTS [NAME...]   (NAME: one of the cases below; all when none)
//
// Exits 77 (skipped) when the site or playwright-core is missing, 1 when a case fails.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [serverPath, site, shots, ...only] = process.argv.slice(2);
const here = new URL('.', import.meta.url).pathname;
const playwrightPath = join(here, 'node_modules', 'playwright-core', 'index.mjs');
if (!serverPath || !site || !shots) {
  console.error('usage: node run.mjs SERVER SITE SHOTS [NAME...]');
  process.exit(2);
}
if (!existsSync(join(site, 'index.html')) || !existsSync(playwrightPath)) {
  console.log(`skipped: no browser build in ${site} (scripts/build web) or no playwright-core (scripts/setup)`);
  process.exit(77);
}
const { chromium } = await import(pathToFileURL(playwrightPath).href);
mkdirSync(shots, { recursive: true });

export const Phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
// The whole match is played on a phone's screen at one pixel per point: SwiftShader draws on the
// CPU, and a 2.6x screen would make the run several times dearer for nothing the match proves.
export const PhoneAtOne = { ...Phone, deviceScaleFactor: 1 };
export const Tablet = { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const TabletAtOne = { ...Tablet, deviceScaleFactor: 1 };
// A state the game reaches in a healthy run is given this long on a loaded machine.
const Patience = 180000;

// A quorvane-server on a free loopback port, serving the site, with its data in a scratch folder.
const startServer = () =>
  new Promise((resolve, reject) => {
    const data = mkdtempSync(join(tmpdir(), 'quorvane-web-'));
    const child = spawn(serverPath, ['--listen', '127.0.0.1:0', '--data-dir', data, '--web-root', site, '--quiet',
      '--rate-per-address', '100000', '--rate-per-token', '100000'], { stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const match = /listening on 127\.0\.0\.1:(\d+)/.exec(log);
      if (match) {
        resolve({ origin: `http://127.0.0.1:${match[1]}`, stop: () => { child.kill(); rmSync(data, { recursive: true, force: true }); } });
      }
    });
    child.on('exit', (code) => reject(new Error(`quorvane-server ended (${code}): ${log}`)));
  });

const probe = (page, question = 'state') => page.evaluate((q) => window.quorvaneProbe && window.quorvaneProbe(q), question);
const until = async (page, test, arg) => {
  try {
    return await page.waitForFunction(test, arg, { timeout: Patience, polling: 'raf' });
  } catch (error) {
    const state = await probe(page).catch(() => null);
    throw new Error(`waiting for ${test.toString().slice(0, 120)} (${JSON.stringify(arg)}): ${error.message.split('\n')[0]}; ` +
      `the game: ${JSON.stringify(state)}`);
  }
};
// Waits until the game has drawn `count` more frames (taps and animations take a few).
const frames = async (page, count) => {
  const now = (await probe(page)).frame;
  await until(page, ([from, n]) => window.quorvaneProbe('state').frame >= from + n, [now, count]);
};
const screen = (page, name) =>
  until(page, (n) => { const s = window.quorvaneProbe && window.quorvaneProbe('state'); return s && s.screen === n && s.frame > 2; }, name);
const tapElement = async (page, path) => {
  const at = await probe(page, `element ${path}`);
  if (!at) {
    throw new Error(`no element ${path} on screen`);
  }
  await page.touchscreen.tap(at.x, at.y);
  await frames(page, 20); // the tap is taken in and the screen it opens has faded in
};
const shot = (page, name) => page.screenshot({ path: join(shots, `${name}.png`) });

// The page of the case under way, for a screenshot when it fails.
let current = null;
const open = async (browser, server, device, storage) => {
  const context = await browser.newContext({ ...device, storageState: storage });
  const page = await context.newPage();
  current = page;
  page.on('pageerror', (error) => console.log('  page error:', error.message));
  await page.goto(`${server.origin}/`);
  await until(page, () => { const s = window.quorvaneProbe && window.quorvaneProbe('state'); return s && s.ready; });
  return { context, page };
};

// Takes the first three characters whose cards show on the screen (the roster may scroll).
const takeTeam = async (page) => {
  const { height } = page.viewportSize();
  for (const name of ['NeonRay', 'VoltEdge', 'LyraStormblade', 'IronBulk', 'FlameNova', 'ByteHex']) {
    const at = await probe(page, `element Card_${name}/Take`);
    if ((await probe(page)).team.length === 3) {
      return;
    }
    if (at && at.y > 0 && at.y < height) {
      await tapElement(page, `Card_${name}/Take`);
    }
  }
  if ((await probe(page)).team.length !== 3) {
    throw new Error(`three characters could not be taken: ${JSON.stringify(await probe(page))}`);
  }
};

// A guest takes three characters and plays the solo match to its end by tapping the board.
const playGuestMatch = async (page) => {
  await tapElement(page, 'Guest');
  await screen(page, 'Roster');
  for (const name of (await probe(page)).team) {
    await tapElement(page, `Card_${name}/Take`);
  }
  await takeTeam(page);
  await tapElement(page, 'Start');
  await until(page, () => { const s = window.quorvaneProbe('state'); return s.battle && s.battle.toAct !== undefined; });
  let taps = 0;
  let shown = false;
  for (; taps < 400; ++taps) {
    const state = await probe(page);
    if (state.battle === null || state.battle.over) {
      break;
    }
    if (state.battle.toAct && state.battle.tap) {
      if (!shown) {
        await shot(page, 'phone-battle');
        shown = true;
      }
      await page.touchscreen.tap(state.battle.tap.x, state.battle.tap.y);
    }
    await frames(page, 8);
  }
  const end = await probe(page);
  if (!end.battle || !end.battle.over) {
    throw new Error(`the match did not end after ${taps} taps: ${JSON.stringify(end)}`);
  }
  await frames(page, 30);
};

const cases = {
  async 'loads to the title'(browser, server) {
    const { context, page } = await open(browser, server, Phone);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    if (Math.abs(size[0] - 915 * 2.625) > 1 || Math.abs(size[1] - 412 * 2.625) > 1) {
      throw new Error(`the canvas draws ${size}, not the phone's pixels`);
    }
    await shot(page, 'phone-title');
    // Held upright, the phone is asked to turn.
    await page.setViewportSize({ width: 412, height: 915 });
    await until(page, () => getComputedStyle(document.getElementById('turn')).display !== 'none');
    await shot(page, 'phone-portrait');
    await context.close();
  },
  async 'a guest plays a whole solo match by taps'(browser, server) {
    const { context, page } = await open(browser, server, PhoneAtOne);
    await playGuestMatch(page);
    await shot(page, 'phone-match-end');
    await context.close();
  },
  // The game keeps no sign-in across starts (on the desktop neither); what it keeps is its
  // preferences, which the page holds in IndexedDB.
  async 'a player signs in, turns the sound off, and a reload keeps it'(browser, server) {
    const user = `oyuncu${Date.now() % 100000}`;
    const registered = await fetch(`${server.origin}/api/auth/register`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ userName: user, password: 'gizli123' })
    });
    if (!registered.ok) {
      throw new Error(`registering failed: ${registered.status}`);
    }
    const { context, page } = await open(browser, server, Tablet);
    await tapElement(page, 'UserName');
    await page.keyboard.type(user);
    await tapElement(page, 'Password');
    await page.keyboard.type('gizli123');
    await tapElement(page, 'Submit');
    await screen(page, 'Roster');
    await shot(page, 'tablet-roster');
    await tapElement(page, 'Settings');
    await tapElement(page, 'Sound');
    await shot(page, 'tablet-settings');
    const stored = () => page.evaluate(() => FS.readFile('/prefs/prefs.json', { encoding: 'utf8' }));
    if (!JSON.parse(await stored()).ses_kapali) {
      throw new Error(`the sound setting was not saved: ${await stored()}`);
    }
    await page.reload();
    await until(page, () => { const s = window.quorvaneProbe && window.quorvaneProbe('state'); return s && s.ready; });
    if (JSON.parse(await stored()).ses_kapali !== 1) {
      throw new Error(`the reload lost the sound setting: ${await stored()}`);
    }
    await context.close();
  },
  async 'a lost WebGL context comes back and the game goes on'(browser, server) {
    const { context, page } = await open(browser, server, Tablet);
    // The roster's portraits are on the GPU when it goes: they are decoded again, not kept.
    await tapElement(page, 'Guest');
    await screen(page, 'Roster');
    await frames(page, 10);
    await page.evaluate(() => {
      window.quorvaneLoseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.quorvaneLoseContext.loseContext();
    });
    await until(page, () => window.quorvaneProbe('state').context === false);
    await frames(page, 5); // frames go on undrawn
    await page.evaluate(() => window.quorvaneLoseContext.restoreContext());
    await until(page, () => { const s = window.quorvaneProbe('state'); return s.context && s.drawCalls > 0; });
    await frames(page, 10);
    await shot(page, 'tablet-after-context-loss');
    await context.close();
  }
};

// Debian's chromium from the PATH (or QUORVANE_CHROMIUM): playwright takes only a full path.
const chromiumPath = process.env.QUORVANE_CHROMIUM ||
  (process.env.PATH || '').split(':').map((dir) => join(dir, 'chromium')).find((path) => existsSync(path));
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  // The sandbox needs an unprivileged user; only a root run goes without it.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])]
});
const server = await startServer();
let failed = 0;
try {
  for (const [name, run] of Object.entries(cases)) {
    if (only.length && !only.some((wanted) => name.includes(wanted))) {
      continue;
    }
    const started = Date.now();
    try {
      await run(browser, server);
      console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failed;
      console.log(`FAIL  ${name}: ${error.message}`);
      if (current && !current.isClosed()) {
        await shot(current, `failed-${name.replace(/[^a-z]+/gi, '-')}`).catch(() => {});
        await current.context().close();
      }
    }
  }
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed ? 1 : 0);
