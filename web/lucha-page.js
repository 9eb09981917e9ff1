// The page around the game: checks what the browser offers, keeps the game
// to one tab, verifies the asset bundle, mounts the data folder on IndexedDB,
// starts the program, and offers window.lucha (the driver, toPage) to tests.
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
    FS.syncfs(true, (err) => {
      if (err) {
        storageOk = false;
        warn('The saved progress could not be read (the browser refused the storage); you can play, but progress will not be kept.');
      } else {
        watchSaves();
      }
      removeRunDependency('lucha-data');
    });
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
  function timeWorkers() {
    for (const w of [...PThread.unusedWorkers, ...PThread.runningWorkers]) {
      const handle = w.onmessage;
      w.onmessage = function (e) {
        const t = performance.now();
        try { return handle.call(this, e); } finally {
          helped[helpedSlot(Module._lucha_frame_count())] += performance.now() - t;
        }
      };
    }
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

  // --- Start ----------------------------------------------------------------
  function start(bundle, wasm) {
    window.Module = {
      canvas,
      // Compiled while the bundle downloaded.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm),
          (e) => fail('The game\'s program could not start: ' + e.message + '. Reload the page.'));
        return {};
      },
      arguments: ['--data-dir', '/data'],
      getPreloadedPackage: () => bundle,
      preRun: [mountData, mountServices],
      print: (t) => console.log(t),
      printErr: (t) => console.log(t),
      onAbort: (what) => fail('The game stopped (' + what + '). Reload the page to start again.'),
      luchaStarted: () => { started = true; timeWorkers(); quiet(); readyResolve(); },
      luchaPersist: () => { if (started) persist(); },
      luchaSavesPending: savesPending,
      luchaSceneDrawn: (name, t) => { if (!(name in scenes)) scenes[name] = t; },
      luchaTextInput: (on) => {
        if (on) { text.value = ''; if (!touching) text.focus({ preventScroll: true }); } else { text.blur(); }
      },
    };
    const s = document.createElement('script');
    s.src = 'lucha-link.js';
    s.onerror = () => fail('The game\'s program (lucha-link.js) could not be loaded. Check the connection and reload the page.');
    document.body.appendChild(s);
  }

  async function loadBundle() {
    notice.textContent = 'Loading…';
    notice.style.display = 'block';
    const wasm = WebAssembly.compileStreaming(fetch('lucha-link.wasm'));
    wasm.catch(() => {});
    let info;
    try {
      info = await (await fetch('build.json', { cache: 'no-cache' })).json();
    } catch (e) {
      return fail('The game\'s files are missing from this site (build.json). Reload the page; if it stays, the site is incomplete.');
    }
    let bytes;
    try {
      const r = await fetch(info.bundle.file);
      if (!r.ok) throw new Error('HTTP ' + r.status);
      bytes = await r.arrayBuffer();
    } catch (e) {
      return fail('The game\'s pictures and sounds (' + info.bundle.file + ') could not be loaded: ' + e.message + '. Check the connection and reload the page.');
    }
    const digest = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)))
      .map((b) => b.toString(16).padStart(2, '0')).join('');
    if (bytes.byteLength !== info.bundle.size || digest !== info.bundle.sha256) {
      return fail('The game\'s pictures and sounds (' + info.bundle.file + ') are damaged (they do not match this version). Reload the page; if it stays, the site needs rebuilding.');
    }
    let module;
    try {
      module = await wasm;
    } catch (e) {
      return fail('The game\'s program (lucha-link.wasm) could not be loaded or is damaged: ' + e.message + '. Reload the page; if it stays, the site needs rebuilding.');
    }
    start(bytes, module);
  }

  // One tab at a time: a second one would write the same saves. A page
  // being reloaded may still hold the lock for a moment, so it is asked for
  // a few times before the page gives up.
  function takeLock(triesLeft) {
    navigator.locks.request('lucha-link-game', { ifAvailable: true }, (lock) => {
      if (!lock) {
        if (triesLeft > 0) { setTimeout(() => takeLock(triesLeft - 1), 250); return undefined; }
        say('Lucha Link is already open in another tab or window of this browser. Close this one and carry on playing there.');
        readyReject(new Error('already open'));
        return undefined;
      }
      loadBundle();
      return new Promise(() => {});  // held for the page's life
    });
  }
  if (navigator.locks && navigator.locks.request) takeLock(8);
  else loadBundle();
})();
