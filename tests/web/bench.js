#!/usr/bin/env node
// scripts/web --bench: the web build's figures, measured in Debian's Chromium
// (headless, the phone profile), each printed with its target.
//   node tests/web/bench.js BUILD_WEB_DIR   (holding site/ and floor/)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { PHONE, serve, launch, game } = require('./harness');

const out = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const site = path.join(out, 'site');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const quantile = (a, q) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * q))]; };
const rows = [];
const row = (figure, value, target, ok) => rows.push({ figure, value, target, ok });

// The site's files the server sent whole (200, not a revalidation's 304),
// whoever asked (the page or one of its workers).
const served = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-served-')), 'log');
process.env.LUCHA_SERVE_LOG = served;
function downloaded() {
  const files = new Set();
  for (const line of fs.existsSync(served) ? fs.readFileSync(served, 'utf8').split('\n') : []) {
    const m = /^200 \/site\/([^?]*)/.exec(line);
    if (m) files.add(decodeURIComponent(m[1]) || 'index.html');
  }
  return [...files].filter((f) => fs.existsSync(path.join(site, f)));
}

async function page(browser, url, log) {
  const p = await browser.newPage();
  await p.emulate(PHONE);
  if (log) p.on('console', (m) => log.push(m.text()));
  await p.bringToFront();
  await p.goto(url, { waitUntil: 'load' });
  return p;
}

function findChain(board) {
  const cells = new Map();
  for (const c of board.cells) if (c.valid && c.screen && c.powerup < 0) cells.set(c.x + ',' + c.y, c);
  for (const start of cells.values()) {
    const chain = [start];
    for (let grew = true; grew && chain.length < 4;) {
      grew = false;
      const last = chain[chain.length - 1];
      for (let dx = -1; dx <= 1 && !grew; dx++) for (let dy = -1; dy <= 1 && !grew; dy++) {
        const c = cells.get((last.x + dx) + ',' + (last.y + dy));
        if (c && c.color === start.color && !chain.includes(c)) { chain.push(c); grew = true; }
      }
    }
    if (chain.length >= 3) return chain;
  }
  return null;
}

// Files as a server would send them compressed: [gzip, raw] bytes.
function sizes(files) {
  let raw = 0, gz = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(site, f));
    raw += bytes.length;
    gz += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return [gz, raw];
}
const mb = (n) => (n / 1048576).toFixed(2) + ' MB';

async function main() {

  const server = await serve(out);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-bench-'));
  const browser = await launch(profile);
  const log = [];
  try {
    // A player who is not of age goes straight to the title: the first
    // frame of the title is then the page's first frame of play.
    let p = await page(browser, server.url + 'site/', log);
    await p.evaluate(() => window.lucha.ready);
    await game(p).send({ cmd: 'prefs_set', key: 'LogInType', value: 1 });
    await p.close();

    const floor = [], title = [];
    for (let i = 0; i < 8; i++) {
      p = await page(browser, server.url + 'floor/');
      await p.waitForFunction(() => window.floorFrame, { timeout: 30000 });
      const f = await p.evaluate(() => window.floorFrame);
      await p.close();
      p = await page(browser, server.url + 'site/');
      await p.waitForFunction(() => window.lucha && window.lucha.scenes.TitleScreen, { timeout: 60000 });
      const t = await p.evaluate(() => window.lucha.scenes.TitleScreen);
      await p.close();
      if (i > 0) { floor.push(f); title.push(t); }  // the first pair warms the cache
    }
    const ratio = median(title) / median(floor);
    row('navigation to the title\'s first frame / floor page', ratio.toFixed(2) + 'x (' + median(title).toFixed(0) + ' ms / ' + median(floor).toFixed(0) + ' ms)', '<= 3x', ratio <= 3);

    // A match played by touch for a while.
    p = await page(browser, server.url + 'site/', log);
    await p.evaluate(() => window.lucha.ready);
    const g = game(p);
    // The match with its music, as a player has it: a load sent before the
    // title has started the sound would play it silent (and its streaming
    // thread idle).
    await g.waitFor('the title with its sound', (s) => s.scene === 'TitleScreen' && s.audio && s.audio.initialized, 40);
    await g.send({ cmd: 'load', scene: 'Gameplay' });
    await g.waitFor('the match', (s) => s.scene === 'Gameplay' && s.board && s.board.initialized, 30);
    await sleep(3000);
    const from = await p.evaluate(() => window.lucha.frames().count);
    const until = Date.now() + 12000;
    while (Date.now() < until) {
      const st = await g.state();
      if (st.board.paused) { await g.tap((st.hud && st.hud.paths && st.hud.paths.tutorialClose) || 'HUD/Tutorial/OK').catch(() => {}); await sleep(300); continue; }
      const chain = st.board.inputActive && st.board.settled ? findChain(st.board) : null;
      if (chain) await g.drag(chain.map((c) => c.screen), 90);
      await sleep(300);
    }
    const fr = await p.evaluate(() => window.lucha.frames());
    // Opening, the first start, the title and a match of world 0: what a
    // player downloads up to a first won round (a round reads nothing the
    // match has not).
    const files = downloaded();
    const [gz, raw] = sizes(files);
    row('what the page downloads to a match of world 0, gzip', mb(gz) + ' (' + mb(raw) + ' raw, ' + files.length + ' files)', '<= 12 MB', gz <= 12 * 1048576);
    const [allGz, allRaw] = sizes(fs.readdirSync(site));
    row('the whole site, every world, gzip', mb(allGz) + ' (' + mb(allRaw) + ' raw)', '(reported beside)', true);
    const n = Math.min(fr.count - from, fr.ms.length);
    if (n <= 0) throw new Error('no frames ran in the match (' + fr.count + ' after ' + from + '): ' + log.slice(-10).join(' / '));
    const idx = Array.from({ length: n }, (_, k) => (fr.count - n + k) % fr.ms.length);
    // A frame's main-thread time: its own work and what the page's thread did
    // for the game's threads since the frame before (their OpenAL and file calls).
    const own = idx.map((i) => fr.ms[i]), helped = idx.map((i) => (fr.helped ? fr.helped[i] : 0));
    const ms = own.map((m, k) => m + helped[k]), allocs = idx.map((i) => fr.allocs[i]);
    const parts = ' (the frame\'s own ' + quantile(own, 0.5).toFixed(2) + ' / ' + quantile(own, 0.95).toFixed(2) + ', for threads ' + quantile(helped, 0.5).toFixed(2) + ' / ' + quantile(helped, 0.95).toFixed(2) + ' ms at p50 / p95)';
    row('main-thread time per frame in a match, p50', quantile(ms, 0.5).toFixed(2) + ' ms over ' + n + ' frames', '(p95 is the target)', true);
    row('main-thread time per frame in a match, p95', quantile(ms, 0.95).toFixed(2) + ' ms' + parts, '<= 4 ms', quantile(ms, 0.95) <= 4);
    row('peak WebAssembly memory in a match', (fr.memory / 1048576).toFixed(0) + ' MB', '<= 128 MB', fr.memory <= 128 * 1048576);
    // Steady play: frames in which no chain was resolving are the desktop's
    // measure; the mean over every frame includes the exchanges.
    const steady = allocs.filter((a) => a === 0).length;
    const mean = allocs.reduce((a, b) => a + b, 0) / Math.max(1, n);
    row('heap allocations per frame in play', 'median ' + median(allocs) + ', mean ' + mean.toFixed(2) + ', ' + (100 * steady / Math.max(1, n)).toFixed(0) + ' % of frames with none', '0', median(allocs) === 0);
  } finally {
    await browser.close().catch(() => {});
    server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(path.dirname(served), { recursive: true, force: true });
  }
  const w = Math.max(...rows.map((r) => r.figure.length));
  for (const r of rows) console.log(r.figure.padEnd(w) + '  ' + r.value + '  target ' + r.target + (r.ok ? '' : '  (missed)'));
}

main().catch((e) => { console.error('bench failed: ' + e.message); process.exit(1); });
