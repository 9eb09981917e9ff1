#!/usr/bin/env node
// What the page says when it cannot run the game: a damaged or missing asset
// bundle, a server without the isolation headers threads need, a browser
// without WebAssembly. Never a blank canvas.
//   node tests/web/faults.test.js SITE_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { PHONE, serve, launch } = require('./harness');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/site'));

async function notice(browser, url, before) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => {
    const n = document.getElementById('notice');
    return n.style.display === 'block' && !/Loading/.test(n.textContent);
  }, { timeout: 20000 });
  const text = await page.evaluate(() => document.getElementById('notice').textContent);
  await page.close();
  return text;
}

// A copy of the site with one file changed (or removed).
function variant(change) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-site-'));
  for (const f of fs.readdirSync(site)) fs.symlinkSync(path.join(site, f), path.join(dir, f));
  change(dir);
  return dir;
}

async function main() {
  const damaged = variant((dir) => {
    const file = path.join(dir, 'lucha-link.data');
    const bytes = fs.readFileSync(file);
    bytes[bytes.length >> 1] ^= 0xff;
    fs.unlinkSync(file);
    fs.writeFileSync(file, bytes);
  });
  const missing = variant((dir) => fs.unlinkSync(path.join(dir, 'lucha-link.data')));
  const servers = [await serve(damaged), await serve(missing)];
  // The same files without COOP/COEP: no SharedArrayBuffer, so no threads.
  const plain = http.createServer((req, res) => {
    const file = path.join(site, req.url === '/' ? 'index.html' : path.basename(req.url));
    fs.readFile(file, (err, data) => { res.writeHead(err ? 404 : 200); res.end(data); });
  });
  await new Promise((r) => plain.listen(0, '127.0.0.1', r));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lucha-faults-'));
  const browser = await launch(profile);
  try {
    assert.match(await notice(browser, servers[0].url), /damaged/);
    assert.match(await notice(browser, servers[1].url), /could not be loaded/);
    assert.match(await notice(browser, 'http://127.0.0.1:' + plain.address().port + '/'), /threads/);
    // A browser without WebAssembly, as the page sees it.
    assert.match(await notice(browser, servers[0].url, () => { delete window.WebAssembly; }), /no WebAssembly/);
    console.log('web faults test: passed');
  } catch (e) {
    console.error('web faults test failed: ' + e.message);
    process.exitCode = 1;
  } finally {
    await browser.close().catch(() => {});
    servers.forEach((s) => s.stop());
    plain.close();
    for (const d of [damaged, missing, profile]) fs.rmSync(d, { recursive: true, force: true });
  }
}

main();
