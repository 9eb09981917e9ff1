#!/usr/bin/env node
// What the page says when it cannot run the game: a damaged or missing start
// bundle, a server without the isolation headers threads need, a browser
// without WebAssembly; and a damaged or missing world bundle, which is said
// over the map the game returns to. Never a blank canvas, never a hang.
//   node tests/web/faults.test.js SITE_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { PHONE, serve, launch, openGame, game } = require('./harness');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/site'));

const build = JSON.parse(fs.readFileSync(path.join(site, 'build.json'), 'utf8'));
const bundleOf = (name) => build.bundles.find((b) => b.name === name).file;

// The notice's words once it says more than that it is busy.
async function words(page, seconds = 20) {
  await page.waitForFunction(() => {
    const n = document.getElementById('notice');
    return n.style.display === 'block' && !/Loading|Downloading/.test(n.textContent);
  }, { timeout: seconds * 1000 });
  return page.evaluate(() => document.getElementById('notice').textContent);
}

async function notice(browser, url, before) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  const text = await words(page);
  await page.close();
  return text;
}

// A player of world 1 (won world 0, so it is open) presses play on it.
async function playWorld1(browser, url) {
  const log = [];
  let page = await openGame(browser, url, log);
  let g = game(page);
  for (const [key, value] of [['LogInType', 1], ['Campaign_Progress0', 1], ['Campaign_Progress1', 1]]) {
    assert.ok((await g.send({ cmd: 'prefs_set', key, value })).ok);
  }
  await page.close();
  page = await openGame(browser, url, log);
  g = game(page);
  assert.ok((await g.send({ cmd: 'load', scene: 'CampaignScreen' })).ok);
  let st = await g.waitFor('the map', (s) => s.campaign && s.campaign.slider.state === 'resting' && s.campaign.paths.play, 30);
  // The map opens on the furthest open world; from world 0 one swipe left.
  if (st.campaign.selectedWorld === 0) {
    const r = st.campaign.slider.rect, y = r[1] + r[3] / 2;
    await g.drag([[r[0] + 0.74 * r[2], y], [r[0] + 0.6 * r[2], y], [r[0] + 0.46 * r[2], y]], 200);
  }
  st = await g.waitFor('world 1', (s) => s.campaign.slider.state === 'resting' && s.campaign.selectedWorld === 1 && s.campaign.paths.play, 10);
  await g.tap(st.campaign.paths.play);
  return { page, g, log };
}

// The page says what is wrong with the world's bundle; the game is back on the map.
async function worldFault(browser, url) {
  const { page, g, log } = await playWorld1(browser, url);
  const text = await words(page);
  await g.waitFor('the map again', (s) => s.scene === 'CampaignScreen', 20);
  await page.close();
  assert.doesNotMatch(log.join('\n'), /pageerror|Aborted|RuntimeError/);
  return text;
}

// The world's bundle is fetched when first played, then kept: the next
// visit plays the world with the file gone from the server.
async function worldPlayed(browser, url, dir) {
  const file = bundleOf('world1');
  for (const visit of ['first', 'next']) {
    const { page, g } = await playWorld1(browser, url);
    await g.waitFor('the match in world 1 (' + visit + ' visit)', (s) => s.scene === 'Gameplay' && s.board && s.board.initialized, 30);
    await page.close();
    fs.rmSync(path.join(dir, file), { force: true });
  }
}

// A copy of the site with one file changed (or removed).
function variant(change) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-site-'));
  for (const f of fs.readdirSync(site)) fs.symlinkSync(path.join(site, f), path.join(dir, f));
  change(dir);
  return dir;
}

async function main() {
  const damage = (name) => (dir) => {
    const file = path.join(dir, bundleOf(name));
    const bytes = fs.readFileSync(file);
    bytes[bytes.length >> 1] ^= 0xff;
    fs.unlinkSync(file);
    fs.writeFileSync(file, bytes);
  };
  const remove = (name) => (dir) => fs.unlinkSync(path.join(dir, bundleOf(name)));
  const sites = [variant(damage('start')), variant(remove('start')), variant(damage('world1')), variant(remove('world1'))];
  const intact = variant(() => {});
  sites.push(intact);
  const servers = [await serve(intact)];
  for (const dir of sites) servers.push(await serve(dir));
  // The same files without COOP/COEP: no SharedArrayBuffer, so no threads.
  const plain = http.createServer((req, res) => {
    const file = path.join(site, req.url === '/' ? 'index.html' : path.basename(req.url));
    fs.readFile(file, (err, data) => { res.writeHead(err ? 404 : 200); res.end(data); });
  });
  await new Promise((r) => plain.listen(0, '127.0.0.1', r));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-faults-'));
  const browser = await launch(profile);
  try {
    assert.match(await notice(browser, servers[1].url), /damaged/);
    assert.match(await notice(browser, servers[2].url), /could not be loaded/);
    assert.match(await notice(browser, 'http://127.0.0.1:' + plain.address().port + '/'), /threads/);
    // A browser without WebAssembly, as the page sees it.
    assert.match(await notice(browser, servers[1].url, () => { delete window.WebAssembly; }), /no WebAssembly/);
    assert.match(await worldFault(browser, servers[3].url), /World 2.*damaged/);
    assert.match(await worldFault(browser, servers[4].url), /World 2.*could not be loaded.*Check the connection/);
    await worldPlayed(browser, servers[0].url, intact);
    console.log('web faults test: passed');
  } catch (e) {
    console.error('web faults test failed: ' + e.message);
    process.exitCode = 1;
  } finally {
    await browser.close().catch(() => {});
    servers.forEach((s) => s.stop());
    plain.close();
    for (const d of [...sites, profile]) fs.rmSync(d, { recursive: true, force: true });
  }
}

main();
