#!/usr/bin/env node
// The game in Debian's Chromium, a phone's screen and fingers: the first
// start by taps and typing, the title, the map, a match won by touch drags,
// the ranking; a killed browser keeps the won round, and a reload and a
// killed browser keep the player.
//   node tests/web/game.test.js SITE_DIR [SCREENSHOT.png]
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, openGame, game } = require('./harness');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/site'));
const shot = process.argv[3];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const step = (what) => console.log('web test: ' + what);

// One chain of at least three cells of one colour (8-neighbour), from the
// board section; null when there is none.
function findChain(board) {
  const cells = new Map();
  for (const c of board.cells) if (c.valid && c.screen) cells.set(c.x + ',' + c.y, c);
  for (const start of cells.values()) {
    if (start.powerup >= 0) continue;
    const pathCells = [start];
    const seen = new Set([start.x + ',' + start.y]);
    let grew = true;
    while (grew && pathCells.length < 5) {
      grew = false;
      const last = pathCells[pathCells.length - 1];
      for (let dx = -1; dx <= 1 && !grew; dx++) for (let dy = -1; dy <= 1 && !grew; dy++) {
        const k = (last.x + dx) + ',' + (last.y + dy);
        const c = cells.get(k);
        if (c && !seen.has(k) && c.color === start.color && c.powerup < 0) { pathCells.push(c); seen.add(k); grew = true; }
      }
    }
    if (pathCells.length >= 3) return pathCells;
  }
  return null;
}

// Taps an input field until the page's hidden text input has the focus (the
// phone keyboard's cue), then types as a keyboard would.
async function typeInto(g, page, field, text) {
  for (let attempt = 0; attempt < 10; attempt++) {
    await g.tap(field);
    for (let i = 0; i < 10; i++) {
      await sleep(100);
      if (await page.evaluate(() => document.activeElement && document.activeElement.id === 'lucha-text')) {
        await page.keyboard.type(text, { delay: 40 });
        await sleep(400);
        return;
      }
    }
  }
  throw new Error('tapping ' + field + ' never focused the text input');
}

async function firstStart(g, page) {
  step('first start: age and name by taps and typing');
  let st = await g.waitFor('the age question', (s) => s.accounts && s.accounts.fields && s.accounts.fields.age, 60);
  await sleep(1500);  // the card's fade-in holds presses back
  await typeInto(g, page, st.accounts.fields.age, '30');
  st = await g.state();
  await g.tap(st.accounts.paths.ageConfirm);
  for (let i = 0; i < 200; i++) {
    st = await g.state();
    if (st.scene === 'TitleScreen') return st;
    const a = st.accounts || {}, paths = a.paths || {}, fields = a.fields || {};
    if (paths.locationNo) await g.tap(paths.locationNo);
    else if (fields.name && paths.nameConfirm) {
      await sleep(800);
      await typeInto(g, page, fields.name, 'Ana');
      await g.tap(paths.nameConfirm);
    }
    await sleep(300);
  }
  throw new Error('never reached the title (scene ' + st.scene + ', onboarding ' + (st.accounts || {}).infoState + ')');
}

async function swipe(g, rect, fromFraction, toFraction) {
  const y = rect[1] + rect[3] / 2;
  const x = (f) => rect[0] + f * rect[2];
  await g.drag([[x(fromFraction), y], [x((fromFraction + toFraction) / 2), y], [x(toFraction), y]], 200);
}

async function titleAndMap(g) {
  step('title: the character strip swiped by touch, choose, play');
  let st = await g.waitFor('the title ready', (s) => s.title && s.title.paths.choose && !(s.flow && s.flow.dimmer && s.flow.dimmer.fadingIn), 30);
  await swipe(g, st.title.slider.rect, 0.75, 0.25);
  st = await g.waitFor('the strip at rest on Lumbo', (s) => s.title.slider.state === 'resting' && s.title.slider.currentID === 1, 10);
  await g.tap(st.title.paths.choose);
  st = await g.waitFor('the play button', (s) => s.title && s.title.paths.play, 10);
  await g.tap(st.title.paths.play);

  step('map: a swipe to the next world and back, then play');
  st = await g.waitFor('the map', (s) => s.scene === 'CampaignScreen' && s.campaign && s.campaign.paths.play && !(s.flow.dimmer && (s.flow.dimmer.fadingIn || s.flow.dimmer.blocksInput)), 30);
  await sleep(1000);
  const first = st.campaign.selectedWorld;
  await swipe(g, st.campaign.slider.rect, 0.74, 0.46);
  st = await g.waitFor('the next world', (s) => s.campaign.slider.state === 'resting' && s.campaign.selectedWorld === first + 1, 10);
  await swipe(g, st.campaign.slider.rect, 0.46, 0.74);
  st = await g.waitFor('the first world again', (s) => s.campaign.slider.state === 'resting' && s.campaign.selectedWorld === first && s.campaign.paths.play, 10);
  await g.tap(st.campaign.paths.play);
}

// Returns the state in which the round is first seen won and the count of
// pictures shown by then. The match is watched with peek(), so nothing but
// the game's own saves reaches IndexedDB meanwhile.
async function winRound(g, page) {
  step('match: chains drawn by touch until a round is won');
  let st = await g.waitFor('the match', (s) => s.scene === 'Gameplay' && s.board && s.board.initialized && s.fight, 40);
  const startRound = st.fight.round;
  let shotTaken = false, drawn = 0, shown;
  const end = Date.now() + 240000;
  while (Date.now() < end) {
    [st, shown] = await g.peek();
    if (st.fight.round > startRound || (st.fight.hud && st.fight.hud.preparingNextFight)) return { st, shown };
    if (st.fight.hud && st.fight.hud.gameOver) throw new Error('the match was lost');
    if (st.ads && st.ads.overlay && st.ads.closePath) { await g.tap(st.ads.closePath); await sleep(300); continue; }
    if (st.board.paused) {
      const close = (st.hud && st.hud.paths && st.hud.paths.tutorialClose) || 'HUD/Tutorial/OK';
      await g.tap(close).catch(() => {});
      await sleep(300);
      continue;
    }
    if (!st.board.inputActive || !st.board.settled) { await sleep(150); continue; }
    const chain = findChain(st.board);
    if (!chain) { await sleep(200); continue; }
    // The README's picture: a match under way, the board settled, no panel.
    if (shot && !shotTaken && drawn >= 3) {
      await page.screenshot({ path: shot, clip: { x: 0, y: 0, width: 390, height: 844, scale: 1 / 3 } });
      shotTaken = true;
    }
    await g.drag(chain.map((c) => c.screen), 90);
    drawn += 1;
    await sleep(400);
  }
  throw new Error('no round won in four minutes');
}

async function openRanking(g) {
  step('ranking: opened from the pause menu');
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    const st = await g.state();
    if (st.ranking && st.ranking.open) return;
    const paths = (st.hud && st.hud.paths) || {};
    if (st.ads && st.ads.overlay && st.ads.closePath) await g.tap(st.ads.closePath).catch(() => {});
    else if (paths.ranking) await g.tap(paths.ranking).catch(() => {});
    else if (paths.tutorialClose) await g.tap(paths.tutorialClose).catch(() => {});
    else if (paths.pause && st.board && st.board.inputActive && st.board.settled) await g.tap(paths.pause).catch(() => {});
    await sleep(500);
  }
  throw new Error('the ranking never opened');
}

const roundProgress = (prefs) => Object.fromEntries(Object.entries(prefs).filter(([k]) => /^Round_Progress/.test(k)));
const kept = (prefs) => Object.fromEntries(Object.entries(prefs).filter(([k]) => /Campaign|Round|Score|LogInType|Name|Age/i.test(k)));

async function main() {
  assert(fs.existsSync(path.join(site, 'index.html')), 'no site at ' + site + ' (run scripts/web)');
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-web-'));
  const log = [];
  let browser = await launch(profile);
  let page;
  try {
    page = await openGame(browser, server.url, log);
    let g = game(page);
    await firstStart(g, page);
    await titleAndMap(g);
    const won = await winRound(g, page);

    step('a won round survives the browser killed at the first picture after the win');
    const progress = roundProgress(won.st.prefs);
    assert(Object.keys(progress).length > 0, 'the win stored no round progress');
    await g.nextPicture(won.shown);
    browser.process().kill('SIGKILL');
    await sleep(500);
    browser = await launch(profile);
    page = await openGame(browser, server.url, log);
    g = game(page);
    let st = await g.waitFor('the title after the kill', (s) => s.scene === 'TitleScreen', 40);
    assert.deepStrictEqual(roundProgress(st.prefs), progress, 'the won round was lost with the browser');
    await g.send({ cmd: 'load', scene: 'Gameplay' });
    await openRanking(g);
    const before = kept((await g.state()).prefs);
    assert(Object.keys(before).length > 0, 'no progress stored');
    await page.evaluate(() => window.lucha.persist());

    step('reload: a signed-in player returns to the title with the progress kept');
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.lucha.ready);
    st = await g.waitFor('the title after the reload', (s) => s.scene === 'TitleScreen', 40);
    assert.strictEqual(st.accounts.infoState, 'None', 'the onboarding ran again');
    assert.deepStrictEqual(kept(st.prefs), before, 'progress changed over the reload');

    step('a hidden tab pauses the game, as losing focus does');
    const blank = await browser.newPage();
    await blank.bringToFront();
    await sleep(800);
    const hiddenAt = await g.state();
    await sleep(1000);
    const hidden = await g.state();
    assert(hidden.audio.listenerPaused, 'the listener still plays in a hidden tab');
    assert.strictEqual(hidden.time, hiddenAt.time, 'game time moved in a hidden tab');
    await blank.close();
    await page.bringToFront();
    await g.waitFor('the game to resume', (s) => !s.audio.listenerPaused && s.time > hidden.time, 10);

    step('second tab: told the game is already open');
    const second = await browser.newPage();
    await second.goto(server.url, { waitUntil: 'load' });
    await second.waitForFunction(() => /already open/.test(document.getElementById('notice').textContent), { timeout: 10000 });
    await second.close();

    step('an acknowledged prefs_set survives a killed browser');
    const answer = await g.send({ cmd: 'prefs_set', key: 'WebKillProbe', value: 7349 });
    assert(answer.ok, JSON.stringify(answer));
    browser.process().kill('SIGKILL');
    await sleep(500);
    browser = await launch(profile);
    page = await openGame(browser, server.url, log);
    g = game(page);
    const read = await g.send({ cmd: 'prefs_get', key: 'WebKillProbe' });
    assert.strictEqual(read.value, 7349, JSON.stringify(read));
    step('passed');
  } catch (e) {
    console.error('web test failed: ' + e.message);
    const failShot = path.join(os.tmpdir(), 'lucha-web-failure.png');
    if (page) await page.screenshot({ path: failShot }).then(() => console.error('the page at the failure: ' + failShot), () => {});
    console.error(log.slice(-40).join('\n'));
    process.exitCode = 1;
  } finally {
    await browser.close().catch(() => {});
    server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// tests/web/rest.test.js plays the same path against the rest services.
if (require.main === module) main();
module.exports = { typeInto, firstStart, titleAndMap, winRound, openRanking };
