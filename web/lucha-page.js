// The page around the game: checks what the browser offers, keeps the game
// to one tab, writes the asset bundles its worker (lucha-bundles.js) has
// checked (a world's when it is first played), mounts the data folder on
// IndexedDB, starts the program, and offers window.lucha (the driver,
// toPage) to tests.
(function () {
  'use strict';
  const notice = document.getElementById('notice');
  const banner = document.getElementById('banner');
  const canvas = document.getElementById('canvas');
  const text = document.getElementById('lucha-text');
  const say = (words) => { notice.textContent = words; notice.style.display = 'block'; console.error('lucha-page: ' + words); };
  const warn = (words) => { banner.textContent = words; banner.style.display = 'block'; console.warn('lucha-page: ' + words); };
  const quiet = () => { notice.style.display = 'none'; };

  let started = false, storageOk = true;
  let readyResolve, readyReject;
  const ready = new Promise((res, rej) => { readyResolve = res; readyReject = rej; });
  ready.catch(() => {});

  // Once the game is running its own messages are on the canvas; before, or
  // when it stops, the page says what happened.
  function fail(words) {
    say(words);
    readyReject(new Error(words));
  }
  window.addEventListener('error', (e) => { if (!started || /abort|RuntimeError/i.test(String(e.message))) fail('The game stopped: ' + e.message + '. Reload the page to start again.'); });
  window.addEventListener('unhandledrejection', (e) => { if (!started) fail('The game could not start: ' + (e.reason && e.reason.message || e.reason) + '.'); });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    return say('This browser cannot run Lucha Link: it has no WebAssembly. Open the page in a current Chrome, Firefox or Safari.');
  }
  if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
    return say('This browser cannot run Lucha Link here: the game needs threads (SharedArrayBuffer), which the browser only allows when the page is served with its isolation headers (scripts/web --serve does).');
  }

  // Browsers start audio only after a gesture; Emscripten's OpenAL resumes on
  // touchstart, which does not count as one, so every context is resumed on
  // the first real tap, click or key. The music's state is the program's and
  // waits meanwhile.
  const contexts = [];
  const NativeContext = window.AudioContext || window.webkitAudioContext;
  if (NativeContext) {
    window.AudioContext = class extends NativeContext { constructor(...a) { super(...a); contexts.push(this); } };
    const resume = () => contexts.forEach((c) => { if (c.state === 'suspended') c.resume(); });
    ['touchend', 'pointerup', 'click', 'keydown'].forEach((t) => document.addEventListener(t, resume, true));
  }

  // --- IndexedDB: the data folder -----------------------------------------
  // Nothing written is in IndexedDB until a syncfs callback ran; persist()
  // resolves (true) once every write made before the call is there.
  let running = null, queued = null;
  function syncOnce() {
    const upTo = savesMade;
    return new Promise((resolve) => {
      if (!storageOk) return resolve(false);
      FS.syncfs(false, (err) => {
        if (!err) return resolve(true);
        // A file (a journal) may vanish between listing and copying: once more.
        FS.syncfs(false, (err2) => {
          if (err2) {
            warn('Progress cannot be saved on this device (the browser refused the storage or it is full); it will not be kept.');
            return resolve(false);
          }
          resolve(true);
        });
      });
    }).finally(() => { savesCopied = Math.max(savesCopied, upTo); });
  }

  // The game's own saves (a won round, a purchase, a name): every write to the
  // data folder but the log starts a copy at once, and savesPending() holds
  // the game's next picture until a copy begun after the write has ended
  // (engine/platform/WebBridge). A copy that fails lets the game go on under
  // the banner that says progress is not kept.
  let savesMade = 0, savesCopied = 0, copySoon = null;
  const savesPending = () => savesCopied < savesMade;
  function watchSaves() {
    const isSave = (p) => typeof p === 'string' && p.startsWith('/data/') && !p.endsWith('.log');
    const noted = (p) => {
      if (!isSave(p)) return;
      savesMade += 1;
      if (!copySoon) copySoon = setTimeout(() => { copySoon = null; persist(); }, 0);
    };
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function (...args) {
        const result = original.apply(this, args);
        noted(pathOf(...args));
        return result;
      };
    };
    wrap('write', (stream) => stream && stream.path);
    wrap('truncate', (p) => (typeof p === 'string' ? p : FS.getPath(p)));
    wrap('unlink', (p) => p);
    wrap('rename', (from, to) => to);
  }
  function persist() {
    if (queued) return queued;
    if (!running) {
      running = syncOnce().finally(() => { running = null; });
      return running;
    }
    queued = running.then(() => {
      queued = null;
      running = syncOnce().finally(() => { running = null; });
      return running;
    });
    return queued;
  }
  setInterval(() => { if (started && !running) persist(); }, 2000);
  document.addEventListener('visibilitychange', () => { if (started && document.hidden) persist(); });
  window.addEventListener('pagehide', () => { if (started) persist(); });

  function mountData() {
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      storageOk = false;
    }
    if (!storageOk || !window.indexedDB) {
      storageOk = false;
      warn('This browser keeps no storage for the page (private mode?): you can play, but progress will not be kept.');
      return;
    }
    addRunDependency('lucha-data');
    // Read once the lock is held: a tab being closed writes its last saves
    // before it lets go.
    lockHeld.then(() => FS.syncfs(true, (err) => {
      if (err) {
        storageOk = false;
        warn('The saved progress could not be read (the browser refused the storage); you can play, but progress will not be kept.');
      } else {
        watchSaves();
      }
      removeRunDependency('lucha-data');
    }));
  }

  // --- ?services=NAME ----------------------------------------------------------
  // The configuration the serving script offers under that name
  // (web/serve.py), never an address from the URL itself; fetched while the
  // rest loads, and main waits for it (never running when it is refused).
  const servicesName = new URLSearchParams(location.search).get('services');
  const services = servicesName === null ? Promise.resolve(null) : (async () => {
    if (!/^[a-z][a-z0-9-]{0,31}$/.test(servicesName)) throw new Error('"' + servicesName + '" is not a name of services');
    const r = await fetch('services/' + servicesName + '.json', { cache: 'no-cache' });
    if (!r.ok) throw new Error('this server offers no services named "' + servicesName + '" (HTTP ' + r.status + ')');
    return r.text();
  })();
  services.catch(() => {});  // said when the program is about to start
  function mountServices() {
    if (servicesName === null) return;
    addRunDependency('lucha-services');
    services.then((text) => {
      // Outside /data: it belongs to this visit's address, not to the saves.
      FS.writeFile('/services.json', text);
      Module.arguments.push('--config', '/services.json');
      removeRunDependency('lucha-services');
    }, (e) => fail('The online services asked for in the page\'s address could not be set up: ' + e.message + '.'));
  }

  // --- Text entry ------------------------------------------------------------
  text.addEventListener('input', () => {
    const v = text.value;
    text.value = '';
    if (v) Module.ccall('lucha_text_typed', null, ['string'], [v]);
  });
  ['keydown', 'keyup', 'keypress'].forEach((type) => text.addEventListener(type, (e) => {
    e.stopPropagation();
    if (type === 'keypress') return;
    const key = e.key === 'Backspace' ? 0 : (e.key === 'Enter' ? 1 : -1);
    if (key < 0) return;
    Module._lucha_text_key(key, type === 'keydown' ? 1 : 0);
    if (key === 1) e.preventDefault();
  }));

  // A phone opens its keyboard only for a focus() made inside the gesture, so
  // the touch that ends on an input field focuses here; the game hears of the
  // press a frame later. While a finger is down the game's own request waits
  // for this.
  let touching = false;
  canvas.addEventListener('touchstart', () => { touching = true; }, true);
  canvas.addEventListener('touchcancel', () => { touching = false; }, true);
  canvas.addEventListener('touchend', (e) => {
    touching = false;
    const t = e.changedTouches[0];
    if (!started || !t) return;
    const p = fromPage(t.clientX, t.clientY);
    if (Module._lucha_text_field_at(p.x, p.y) && document.activeElement !== text) text.focus({ preventScroll: true });
  }, true);

  // --- Driver screen pixels -> page CSS pixels --------------------------------
  // The program draws the largest 9:16 rectangle centred in the canvas's
  // pixels (engine/platform/SdlPlatform); driver coordinates start at its
  // top-left corner.
  function letterbox() {
    const r = canvas.getBoundingClientRect();
    const cw = canvas.width, ch = canvas.height;
    let w = cw, h = Math.round(cw / (9 / 16));
    if (h > ch) { h = ch; w = Math.round(ch * (9 / 16)); }
    return { r, cw, ch, lx: Math.floor((cw - w) / 2), ly: Math.floor((ch - h) / 2) };
  }
  function toPage(x, y) {
    const { r, cw, ch, lx, ly } = letterbox();
    return { x: r.left + (lx + x) * r.width / cw, y: r.top + (ly + y) * r.height / ch };
  }
  function fromPage(x, y) {
    const { r, cw, ch, lx, ly } = letterbox();
    return { x: (x - r.left) * cw / r.width - lx, y: (y - r.top) * ch / r.height - ly };
  }

  // Main-thread time spent on the game's threads' behalf (the calls they hand
  // to this thread: files, OpenAL), per frame, for lucha.frames(): slot k holds
  // what ran between frames k-1 and k, beside the frame's own time.
  const helped = new Float32Array(2048);
  let helpedUpTo = -1;
  function helpedSlot(count) {
    for (; helpedUpTo < count; helpedUpTo++) helped[(helpedUpTo + 1) % helped.length] = 0;
    return count % helped.length;
  }
  function timeWorker(w) {
    const handle = w.onmessage;
    w.onmessage = function (e) {
      const t = performance.now();
      try { return handle.call(this, e); } finally {
        helped[helpedSlot(Module._lucha_frame_count())] += performance.now() - t;
      }
    };
  }
  // The pool's workers, and those made later when a thread starts.
  function timeWorkers() {
    for (const w of [...PThread.unusedWorkers, ...PThread.runningWorkers]) timeWorker(w);
    const load = PThread.loadWasmModuleToWorker;
    PThread.loadWasmModuleToWorker = function (w, ...rest) {
      const result = load.call(this, w, ...rest);
      timeWorker(w);
      return result;
    };
  }

  const writes = /"cmd"\s*:\s*"(prefs_set|cloud_set|cloud_flush)"/;
  // performance.now() of each scene's first presented frame.
  const scenes = {};
  window.lucha = {
    ready,
    scenes,
    toPage,
    persist,
    // One JSON line of the driver's protocol; the answer comes once what it
    // wrote is in IndexedDB.
    send(line) {
      return ready.then(async () => {
        const answer = JSON.parse(Module.ccall('lucha_driver', 'string', ['string'], [String(line)]));
        const saved = await persist();
        if (answer.ok && !saved && writes.test(String(line))) {
          return { ok: false, error: 'not kept: the browser refused to store the data' };
        }
        return answer;
      });
    },
    // Frame times (ms), main-thread time for the game's threads before each
    // frame (ms) and allocations of the last frames, for scripts/web --bench.
    frames() {
      const n = Module._lucha_frame_slots(), count = Module._lucha_frame_count();
      const ms = new Float32Array(Module.HEAPF32.buffer, Module._lucha_frame_ms(), n).slice();
      const allocs = new Uint32Array(Module.HEAPU32.buffer, Module._lucha_frame_allocs(), n).slice();
      helpedSlot(count);
      return { count, ms: Array.from(ms), helped: Array.from(helped), allocs: Array.from(allocs), memory: Module.HEAP8.buffer.byteLength };
    },
  };

  // --- Asset bundles -----------------------------------------------------------
  // build.json names each bundle's files, size and SHA-256; lucha-bundles.js
  // fetches (or reads back) and checks them on a worker of its own.
  let loader = null, loaderLost = null;
  const waiting = new Map();  // file -> [resolve, reject]
  // The worker starts on build.json and the start bundle at once.
  function openLoader() {
    loader = new Worker('lucha-bundles.js');
    let infoArrived, startArrived;
    const info = new Promise((res, rej) => { infoArrived = [res, rej]; });
    const startBytes = new Promise((res, rej) => { startArrived = [res, rej]; });
    startBytes.catch(() => {});
    const failure = (m) => Object.assign(new Error(m.error), { missing: m.missing });
    loader.onmessage = (e) => {
      const m = e.data;
      if (m.what === 'info') return m.error ? infoArrived[1](new Error(m.error)) : infoArrived[0](m.info);
      const done = m.what === 'start' ? startArrived : waiting.get(m.file);
      waiting.delete(m.file);
      if (done) m.error ? done[1](failure(m)) : done[0](m.bytes);
      return undefined;
    };
    // A worker that cannot run leaves nothing waiting.
    loader.onerror = (e) => {
      e.preventDefault();
      const lost = failure({ error: 'could not be loaded (lucha-bundles.js stopped)', missing: true });
      loaderLost = lost;
      infoArrived[1](lost);
      startArrived[1](lost);
      for (const [, rej] of waiting.values()) rej(lost);
      waiting.clear();
    };
    return { info, startBytes };
  }
  function fetchBundle(b) {
    if (loaderLost) return Promise.reject(loaderLost);
    return new Promise((res, rej) => {
      waiting.set(b.file, [res, rej]);
      loader.postMessage({ fetch: { file: b.file, size: b.size, sha256: b.sha256 } });
    });
  }
  // In one turn of the page's thread, so the game never sees half a bundle.
  function writeBundle(b, bytes) {
    const all = new Uint8Array(bytes);
    for (const [file, at, size] of b.files) {
      FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      // The files keep their slices of the bundle (read-only assets, and the
      // bundle is not touched again): copying 9 MB cost the start 7 ms.
      FS.writeFile(file, all.subarray(at, at + size), { canOwn: true });
    }
  }
  // Bundles of earlier builds are dropped once this one has started.
  const dropOldBundles = (list) => loader.postMessage({ keep: list.map((x) => x.file) });

  // A world's bundle, asked for by the game (engine/platform/WebBundles)
  // before its match loads: 1 in the file system, 0 on its way, -1 failed
  // (said once over the canvas; the next ask tries again).
  const worlds = {};
  let bundles = [];
  function worldState(w) {
    const b = bundles.find((x) => x.world === w);
    if (!b) return 1;  // in the start bundle
    const s = worlds[w];
    if (s) {
      if (s.state === 'failed') delete worlds[w];
      return s.state === 'ready' ? 1 : (s.state === 'failed' ? -1 : 0);
    }
    worlds[w] = { state: 'loading' };
    say('Downloading world ' + (w + 1) + '…');
    fetchBundle(b).then((bytes) => {
      writeBundle(b, bytes);
      worlds[w].state = 'ready';
      quiet();
    }).catch((e) => {
      worlds[w].state = 'failed';
      say('World ' + (w + 1) + '\'s pictures (' + b.file + ') ' + e.message + '. ' +
          (e.missing ? 'Check the connection; ' : '') + 'the world is downloaded again when you choose it on the map.');
      document.addEventListener('pointerdown', quiet, { once: true, capture: true });
    });
    return 0;
  }

  // --- Start ----------------------------------------------------------------
  // The program compiles, its workers start, the start bundle downloads and
  // IndexedDB loads the data folder all at once; main runs when all are done.
  function start() {
    notice.textContent = 'Loading…';
    notice.style.display = 'block';
    const { info, startBytes } = openLoader();
    const wasm = WebAssembly.compileStreaming(fetch('lucha-link.wasm'));
    wasm.then(() => performance.mark('lucha-compiled'), () => {});
    const assets = info.catch(() => {
      throw new Error('The game\'s files are missing from this site (build.json). Reload the page; if it stays, the site is incomplete.');
    }).then((found) => {
      bundles = Array.isArray(found.bundles) ? found.bundles : [];
      const first = bundles.find((b) => b.name === 'start');
      if (!first) throw new Error('The game\'s files are missing from this site (build.json names no start bundle). The site needs rebuilding.');
      return startBytes.then((bytes) => [first, bytes], (e) => {
        throw new Error('The game\'s pictures and sounds (' + first.file + ') ' + e.message + '. ' +
          (e.missing ? 'Check the connection and reload the page.' : 'Reload the page; if it stays, the site needs rebuilding.'));
      });
    });
    assets.catch((e) => fail(e.message));
    function mountAssets() {
      addRunDependency('lucha-assets');
      assets.then(([first, bytes]) => {
        performance.mark('lucha-start-bundle');
        writeBundle(first, bytes);
        removeRunDependency('lucha-assets');
      }, () => {});  // said above; main never runs
    }
    window.Module = {
      canvas,
      instantiateWasm: (imports, receive) => {
        // At once, in the compile's own turn (the asynchronous form resolves
        // in a later task), since the workers' loading waits on it.
        const instantiate = (module) => {
          try {
            return Promise.resolve(new WebAssembly.Instance(module, imports));
          } catch (e) {
            return WebAssembly.instantiate(module, imports);
          }
        };
        wasm.then((module) => instantiate(module).then((instance) => receive(instance, module)))
          .catch((e) => fail('The game\'s program (lucha-link.wasm) could not be loaded or is damaged: ' + e.message + '. Reload the page; if it stays, the site needs rebuilding.'));
        return {};
      },
      arguments: ['--data-dir', '/data'],
      // As soon as the runtime exists, before the wasm and the workers are
      // ready: the saves' read and the bundle's writing then wait on nothing else.
      preInit: [mountServices, mountAssets, mountData, waitForLock],
      print: (t) => console.log(t),
      printErr: (t) => console.log(t),
      onAbort: (what) => fail('The game stopped (' + what + '). Reload the page to start again.'),
      luchaStarted: () => { performance.mark('lucha-loop'); started = true; timeWorkers(); quiet(); readyResolve(); dropOldBundles(bundles); },
      luchaPersist: () => { if (started) persist(); },
      luchaSavesPending: savesPending,
      luchaSceneDrawn: (name, t) => { if (!(name in scenes)) scenes[name] = t; },
      luchaWorld: worldState,
      luchaTextInput: (on) => {
        if (on) { text.value = ''; if (!touching) text.focus({ preventScroll: true }); } else { text.blur(); }
      },
    };
    const s = document.createElement('script');
    s.src = 'lucha-link.js';
    s.onerror = () => fail('The game\'s program (lucha-link.js) could not be loaded. Check the connection and reload the page.');
    document.body.appendChild(s);
  }

  // One tab at a time: a second one would write the same saves. The program
  // loads meanwhile (its workers start only while this thread is free, so
  // they start now), but main never runs, and nothing is written, before the
  // lock is held. A page being reloaded may still hold the lock for a moment,
  // so it is asked for a few times before the page gives up.
  let lockResolve;
  const lockHeld = new Promise((res) => { lockResolve = res; });
  function waitForLock() {
    addRunDependency('lucha-lock');
    lockHeld.then(() => removeRunDependency('lucha-lock'));
  }
  function takeLock(triesLeft) {
    navigator.locks.request('lucha-link-game', { ifAvailable: true }, (lock) => {
      if (!lock) {
        if (triesLeft > 0) { setTimeout(() => takeLock(triesLeft - 1), 250); return undefined; }
        say('Lucha Link is already open in another tab or window of this browser. Close this one and carry on playing there.');
        readyReject(new Error('already open'));
        return undefined;
      }
      lockResolve();
      return new Promise(() => {});  // held for the page's life
    });
  }
  if (navigator.locks && navigator.locks.request) takeLock(8);
  else lockResolve();
  start();
})();
