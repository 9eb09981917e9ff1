#!/usr/bin/env node
// The page on the rest services: the auth emulator and firebase-server on
// loopback, the leaderboards on tests/backend/etag_server.py (their updates
// are conditional writes, which firebase-server does not offer), the page
// opened with ?services=rest. The first start signs in,
// the profile and a won fight's score reach the cloud, a reload reads the
// profile back, the ranking shows the board; with the database stopped the
// game says it cannot reach the server, plays on offline, and a write made
// meanwhile reaches the database once it is back. Also: a tap on an input
// field focuses the hidden text input inside the touch handler.
//   node tests/web/rest.test.js SITE_DIR
'use strict';
const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { ROOT, serve, launch, openGame, game } = require('./harness');
const { firstStart, titleAndMap, winRound, openRanking } = require('./game.test');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/site'));
const peersBin = path.join(process.env.LUCHA_PEERS_DIR || path.join(ROOT, 'tests/peers/node_modules'), '.bin');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const step = (what) => console.log('web rest test: ' + what);

// The peers run in process groups of their own, which an interrupted run
// would leave behind: they, the site's server and the scratch folder go
// with this process however it ends.
const peerGroups = new Set();
const atExit = [];
process.on('exit', () => {
  for (const g of peerGroups) try { process.kill(-g, 'SIGKILL'); } catch (e) { /* gone */ }
  for (const f of atExit) f();
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// A peer in a process group of its own (the emulator starts children), up
// once it answers HTTP: the emulator opens its port a moment before it serves.
async function startPeer(name, argv, port, cwd) {
  const log = [];
  const child = spawn(argv[0], argv.slice(1), { cwd, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  child.stdout.on('data', (d) => log.push(String(d)));
  child.stderr.on('data', (d) => log.push(String(d)));
  let exited = null;
  peerGroups.add(child.pid);
  child.on('exit', (code) => { exited = code; });
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    if (exited !== null) throw new Error(name + ' ended (' + exited + '): ' + log.join('').slice(-600));
    try {
      await fetch('http://127.0.0.1:' + port + '/', { signal: AbortSignal.timeout(1000) });
      return {
        port,
        stop: async () => {
          if (exited !== null) return;
          try { process.kill(-child.pid, 'SIGTERM'); } catch (e) { return; }
          for (let i = 0; i < 50 && exited === null; i++) await sleep(100);
          if (exited === null) try { process.kill(-child.pid, 'SIGKILL'); } catch (e) { /* gone */ }
        },
      };
    } catch (e) {
      await sleep(250);
    }
  }
  try { process.kill(-child.pid, 'SIGKILL'); } catch (e) { /* gone */ }
  throw new Error(name + ' did not answer on port ' + port + ' within a minute: ' + log.join('').slice(-600));
}

async function startAuthEmulator(dir) {
  const [auth, hub, logging] = [await freePort(), await freePort(), await freePort()];
  fs.writeFileSync(path.join(dir, 'firebase.json'), JSON.stringify({ emulators: {
    auth: { port: auth, host: '127.0.0.1' }, hub: { port: hub, host: '127.0.0.1' },
    logging: { port: logging, host: '127.0.0.1' }, ui: { enabled: false }, singleProjectMode: true } }));
  return startPeer('the auth emulator', [path.join(peersBin, 'firebase'), 'emulators:start', '--only', 'auth', '--project', 'demo-lucha'], auth, dir);
}

function startDatabase(dir, port) {
  return startPeer('firebase-server', [path.join(peersBin, 'firebase-server'), '-p', String(port), '-a', '127.0.0.1', '-e'], port, dir);
}

async function startLeaderboards() {
  const port = await freePort();
  return startPeer('the leaderboards server', ['python3', path.join(ROOT, 'tests/backend/etag_server.py'), String(port)], port, ROOT);
}

// What a database server itself holds, read beside the game.
async function cloud(port, p) {
  const r = await fetch('http://127.0.0.1:' + port + '/' + p + '.json');
  assert(r.ok, 'firebase-server answered ' + r.status + ' for ' + p);
  return r.json();
}
async function cloudUntil(what, port, p, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let v;
  while (Date.now() < end) {
    v = await cloud(port, p).catch(() => undefined);
    if (v !== undefined && test(v)) return v;
    await sleep(250);
  }
  throw new Error('the database never held ' + what + ': ' + JSON.stringify(v));
}

// A touch begun and ended on the canvas in one turn of the page's thread, so
// no frame runs between: whatever has the focus right after the touchend was
// focused by a handler of the touch itself.
function touchAndLook(page, x, y) {
  return page.evaluate((cx, cy) => {
    const canvas = document.getElementById('canvas');
    const t = new Touch({ identifier: 41, target: canvas, clientX: cx, clientY: cy });
    const fire = (type, touches) => canvas.dispatchEvent(new TouchEvent(type, {
      bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [t] }));
    fire('touchstart', [t]);
    fire('touchend', []);
    return document.activeElement ? document.activeElement.id : '';
  }, x, y);
}

async function keyboardFocus(g, page) {
  step('keyboard: the touch that ends on an input field focuses the text input in its own handler');
  const st = await g.waitFor('the age question', (s) => s.accounts && s.accounts.fields && s.accounts.fields.age, 60);
  await sleep(1500);  // the card's fade-in holds presses back
  const field = (await g.send({ cmd: 'rect', path: st.accounts.fields.age })).rect;
  // Beside the card, on no field: no keyboard for a tap on the picture.
  const off = await g.toPage(4, field[1] - 40);
  assert.notStrictEqual(await touchAndLook(page, off.x, off.y), 'lucha-text', 'a touch on no field focused the text input');
  const on = await g.centre(st.accounts.fields.age);
  assert.strictEqual(await touchAndLook(page, on.x, on.y), 'lucha-text', 'the text input was not focused inside the touchend handler');
}

const kept = (prefs) => Object.fromEntries(Object.entries(prefs).filter(([k]) => /Campaign|Round|Score|LogInType|Name|Age/i.test(k)));

async function main() {
  assert(fs.existsSync(path.join(site, 'index.html')), 'no site at ' + site + ' (run scripts/web)');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-web-rest-'));
  atExit.push(() => fs.rmSync(work, { recursive: true, force: true }));
  fs.mkdirSync(path.join(work, 'db'));
  const log = [];
  const stops = [];
  let browser, page, server;
  try {
    const auth = await startAuthEmulator(work);
    stops.push(auth.stop);
    const dbPort = await freePort();
    let db = await startDatabase(path.join(work, 'db'), dbPort);
    stops.push(() => db.stop());
    const boards = await startLeaderboards();
    stops.push(boards.stop);
    server = await serve(site, ['--auth-emulator', String(auth.port), '--database', String(dbPort), '--leaderboards', String(boards.port)]);
    atExit.push(server.stop);
    const url = server.url + '?services=rest';
    browser = await launch(path.join(work, 'profile'));

    step('services the server does not offer: the page says so and starts nothing');
    for (const [name, words] of [['local-peers', /offers no services named "local-peers"/], ['..%2Fbuild', /is not a name of services/]]) {
      const p = await browser.newPage();
      await p.goto(server.url + '?services=' + name, { waitUntil: 'load' });
      await p.waitForFunction((w) => new RegExp(w).test(document.getElementById('notice').textContent), { timeout: 20000 }, words.source);
      assert(!(await p.evaluate(() => window.Module && window.Module.calledRun)), 'the game started on ' + name);
      await p.close();
    }
    page = await openGame(browser, url, log);
    const g = game(page);

    await keyboardFocus(g, page);

    step('first start: an anonymous account on the auth emulator, the profile in firebase-server');
    await firstStart(g, page);
    let st = await g.waitFor('the signed-in player', (s) => s.accounts.signedIn && !s.accounts.pending && s.accounts.profile.name, 30);
    assert.strictEqual(st.accounts.logInType, 2, JSON.stringify(st.accounts));
    // The browser speaks English (harness): so does the title.
    assert.strictEqual(st.title && st.title.language, 0, 'the title is not in English');
    const uid = st.accounts.userID;
    assert(/^[A-Za-z0-9]{20,}$/.test(uid), 'user id ' + uid);
    await cloudUntil('the new profile', dbPort, 'main/users_data/' + uid, (v) => v && v.username === 'Ana');

    step('a won fight: the score record and the board of the character and world');
    await titleAndMap(g);
    // The flags sit just under the title's buttons: a tap landing off its
    // mark would have switched the language.
    const lang = (await g.state()).prefs.SelectedLang;
    assert(lang === undefined || lang === 0, 'a tap on the title chose language ' + lang);
    await winRound(g, page);
    // titleAndMap chose Lumbo and the first world.
    const character = 1;
    const boardPath = 'lb_' + (character === 0 ? 'kesto' : 'lumbo') + '_1/users_scores';
    const board = await cloudUntil('the player on the board', boards.port, boardPath,
      (v) => Array.isArray(v) && v.some((e) => JSON.parse(e).m_UserID === uid));
    const entry = board.map((e) => JSON.parse(e)).find((e) => e.m_UserID === uid);
    assert(entry.m_Score > 0 && entry.m_UserName === 'Ana', JSON.stringify(entry));
    await cloudUntil('the score record', dbPort, 'main/users_scores/' + uid, (v) => v && /[1-9]/.test(String(v.score)));

    step('the ranking reads the board back');
    await openRanking(g);
    st = await g.waitFor('the board shown', (s) => s.ranking.open && !s.ranking.loading && s.ranking.rows.some((r) => r.name === 'Ana'), 30);

    step('reload: the signed-in player straight to the title, the profile read from the cloud');
    // Renamed at the server only: the name the game shows then came from there.
    const put = await fetch('http://127.0.0.1:' + dbPort + '/main/users_data/' + uid + '/username.json', { method: 'PUT', body: '"Bea"' });
    assert(put.ok, 'renaming at the server: ' + put.status);
    await page.evaluate(() => window.lucha.persist());
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.lucha.ready);
    st = await g.waitFor('the title after the reload', (s) => s.scene === 'TitleScreen' && !s.accounts.pending && s.accounts.profile.name, 40);
    assert.strictEqual(st.accounts.infoState, 'None', 'the onboarding ran again');
    assert.strictEqual(st.accounts.userID, uid, 'another user after the reload');
    assert.strictEqual(st.accounts.profile.name, 'Bea', 'the profile was not read from the cloud');
    const progress = kept(st.prefs);

    step('database stopped: the game says it cannot reach the server and plays on offline');
    await db.stop();
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.lucha.ready);
    st = await g.waitFor('"Can\'t reach the server"', (s) => s.accounts && s.accounts.paths && s.accounts.paths.playOffline, 90);
    assert(st.accounts.lastError, 'no reason given');
    await sleep(500);
    await g.tap(st.accounts.paths.playOffline);
    st = await g.waitFor('the title, offline', (s) => s.scene === 'TitleScreen' && s.accounts.offline, 30);
    assert.deepStrictEqual(kept(st.prefs), progress, 'progress changed going offline');
    const write = await g.send({ cmd: 'cloud_set', instance: 'main', path: 'users_data/' + uid + '/webProbe', value: 'kept offline' });
    assert(write.ok, 'a write offline was not kept: ' + JSON.stringify(write));

    step('database back: the write made offline arrives');
    db = await startDatabase(path.join(work, 'db'), dbPort);
    await cloudUntil('the write made offline', dbPort, 'main/users_data/' + uid + '/webProbe', (v) => v === 'kept offline', 90);
    step('passed');
  } catch (e) {
    console.error('web rest test failed: ' + e.message);
    const failShot = path.join(os.tmpdir(), 'lucha-web-rest-failure.png');
    if (page) await page.screenshot({ path: failShot }).then(() => console.error('the page at the failure: ' + failShot), () => {});
    console.error(log.slice(-40).join('\n'));
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (server) server.stop();
    for (const stop of stops.reverse()) await stop().catch(() => {});
  }
}

main();
