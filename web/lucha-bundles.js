// The asset bundles, fetched and checked on a worker of their own, so the
// start bundle is in hand while the page's thread is still busy starting
// the program. At once: build.json, then the start bundle; later, whatever
// bundle the page asks for. A bundle is kept in Cache Storage under its
// content-named file for the next visit; a kept copy is checked like a
// downloaded one, and one that fails is fetched again.
'use strict';
const KEPT = 'lucha-link-bundles';
const kept = (self.caches ? caches.open(KEPT) : Promise.reject(new Error('no Cache Storage'))).catch(() => null);
const hex = (buf) => Array.from(new Uint8Array(buf)).map((b) => b.toString(16).padStart(2, '0')).join('');

async function intact(b, bytes) {
  return bytes.byteLength === b.size && hex(await crypto.subtle.digest('SHA-256', bytes)) === b.sha256;
}

class Missing extends Error {}

async function fetchBundle(b) {
  const store = await kept;
  if (store) {
    try {
      const hit = await store.match(b.file);
      if (hit) {
        const bytes = await hit.arrayBuffer();
        if (await intact(b, bytes)) return bytes;
        await store.delete(b.file);
      }
    } catch (e) { /* fetched below */ }
  }
  let bytes;
  try {
    const r = await fetch(b.file);
    if (!r.ok) throw new Error('HTTP ' + r.status);
    bytes = await r.arrayBuffer();
  } catch (e) {
    throw new Missing('could not be loaded: ' + e.message);
  }
  if (!(await intact(b, bytes))) throw new Error('are damaged (they do not match this version)');
  // The Response holds its own copy, so the bytes can be handed on at once.
  if (store) store.put(b.file, new Response(bytes)).catch(() => {});
  return bytes;
}

function send(what, b) {
  return fetchBundle(b).then((bytes) => self.postMessage({ what, file: b.file, bytes }, [bytes]),
    (e) => self.postMessage({ what, file: b.file, error: e.message, missing: e instanceof Missing }));
}

self.onmessage = async (e) => {
  const m = e.data;
  if (m.fetch) return send('bundle', m.fetch);
  if (m.keep) {  // the bundles of this build: the others are dropped
    const store = await kept;
    if (!store) return undefined;
    const now = new Set(m.keep.map((f) => new URL(f, self.location.href).href));
    for (const req of await store.keys()) if (!now.has(req.url)) store.delete(req).catch(() => {});
  }
  return undefined;
};

(async () => {
  let info;
  try {
    info = await (await fetch('build.json', { cache: 'no-cache' })).json();
  } catch (e) {
    return self.postMessage({ what: 'info', error: 'build.json' });
  }
  self.postMessage({ what: 'info', info });
  const first = (Array.isArray(info.bundles) ? info.bundles : []).find((b) => b.name === 'start');
  return first ? send('start', first) : undefined;
})();
