// What the browser suite and the bench share: the site served with its
// headers on a free loopback port, Debian's Chromium in a phone's shape, and
// the page's driver (window.lucha) as plain calls.
'use strict';
const { spawn } = require('child_process');
const path = require('path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '../..');
const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
};

function serve(site, options = []) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(ROOT, 'web/serve.py'), site, '0', ...options], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (d) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(d);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('web/serve.py ended with ' + code)));
  });
}

async function launch(profileDir, extraArgs = []) {
  // The suite expects English: the browser's language is pinned, not taken
  // from the machine's locale (the game follows navigator.languages).
  const args = ['--no-first-run', '--no-default-browser-check', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--lang=en-US', '--accept-lang=en-US', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args, userDataDir: profileDir });
}

// A page in the phone profile, with the game's log lines collected.
async function openGame(browser, url, log) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.stack));
  await page.bringToFront();
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => window.lucha.ready);
  return page;
}

function game(page) {
  const send = (cmd) => page.evaluate((line) => window.lucha.send(line), JSON.stringify(cmd));
  const state = async () => (await send({ cmd: 'state' })).state;
  // The game's state without the copy into IndexedDB that send() makes after
  // every command, so that only what the game saved by itself is kept, and
  // the count of pictures shown so far.
  const peek = () => page.evaluate(() => [
    JSON.parse(Module.ccall('lucha_driver', 'string', ['string'], ['{"cmd":"state"}'])).state,
    Module._lucha_frames_presented()]);
  async function nextPicture(after, seconds = 10) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (await page.evaluate(() => Module._lucha_frames_presented()) > after) return;
      await new Promise((r) => setTimeout(r, 2));
    }
    throw new Error('no picture shown in ' + seconds + ' s');
  }
  const toPage = (x, y) => page.evaluate((a, b) => window.lucha.toPage(a, b), x, y);
  async function waitFor(what, test, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    let st;
    while (Date.now() < end) {
      st = await state();
      const v = test(st);
      if (v) return st;
      await new Promise((r) => setTimeout(r, 100));
    }
    const brief = st ? { scene: st.scene, title: st.title && st.title.slider, campaign: st.campaign && { selectedWorld: st.campaign.selectedWorld, slider: st.campaign.slider, paths: st.campaign.paths } } : null;
    throw new Error('timed out waiting for ' + what + ': ' + JSON.stringify(brief));
  }
  // An object may still be appearing (fades, panels sliding in): its rect is
  // asked for until it is on screen.
  async function centre(p, seconds = 5) {
    const end = Date.now() + seconds * 1000;
    let r = await send({ cmd: 'rect', path: p });
    while (!r.ok && Date.now() < end) {
      await new Promise((res) => setTimeout(res, 100));
      r = await send({ cmd: 'rect', path: p });
    }
    if (!r.ok) throw new Error('rect ' + p + ': ' + r.error);
    return toPage(r.rect[0] + r.rect[2] / 2, r.rect[1] + r.rect[3] / 2);
  }
  async function tap(p) {
    const c = await centre(p);
    await page.touchscreen.tap(c.x, c.y);
  }
  // A finger's drag through driver screen points, a few moves per segment.
  async function drag(points, msPerSegment = 60) {
    const cdp = await page.target().createCDPSession();
    const at = async (p) => toPage(p[0], p[1]);
    const touch = (type, c) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: c ? [{ x: c.x, y: c.y, id: 1 }] : [] });
    let prev = await at(points[0]);
    await touch('touchStart', prev);
    await new Promise((r) => setTimeout(r, 50));
    for (const p of points.slice(1)) {
      const next = await at(p);
      for (let i = 1; i <= 3; i++) {
        await touch('touchMove', { x: prev.x + (next.x - prev.x) * i / 3, y: prev.y + (next.y - prev.y) * i / 3 });
        await new Promise((r) => setTimeout(r, msPerSegment / 3));
      }
      prev = next;
    }
    await new Promise((r) => setTimeout(r, 50));
    await touch('touchEnd', null);
    await cdp.detach();
  }
  return { send, state, peek, nextPicture, toPage, waitFor, tap, drag, centre };
}

module.exports = { ROOT, PHONE, serve, launch, openGame, game };
