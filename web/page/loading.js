// Loading the page: the program's code fetched with its progress shown, the list of files the
// site serves, a word when the page is opened as a file, and the site kept for offline use.
'use strict';

window.Loading = (function () {
  const line = document.getElementById('line');
  const bar = document.getElementById('progress');
  const loaded = document.getElementById('loaded');
  let sizes = null;  // name -> bytes, from files.json

  function kb(bytes) {
    return Math.round(bytes / 1024) + ' KB';
  }

  // Opened from the disk, the page can fetch nothing: it says so and how to serve it.
  function mustBeServed() {
    if (location.protocol !== 'file:') return false;
    bar.hidden = true;
    loaded.hidden = true;
    line.textContent = 'This page must be served: run "make serve" and open the address it prints';
    return true;
  }

  // The names the site serves; an empty list when it cannot be read.
  let listing = null;
  function served() {
    if (!listing) {
      listing = (async function () {
        sizes = new Map();
        try {
          const response = await fetch('files.json', { cache: 'no-cache' });
          if (response.ok) for (const [name, size] of Object.entries((await response.json()).files)) sizes.set(name, size);
        } catch (e) { /* nothing is known to be served */ }
        return new Set(sizes.keys());
      })();
    }
    return listing;
  }

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error('cannot load ' + src)); };
      document.head.appendChild(s);
    });
  }

  // The program's loader and its code. The code is asked for at once and instantiated while it
  // comes (streaming, the way that leaves no compiling for later), counted on the way for the
  // progress. Answers, once the loader is there, what starts the program's module; the module
  // waits for `ready` (its files and settings) before it runs anything.
  async function program(name, title) {
    const listed = served();
    let got = 0;
    const show = async function () {
      await listed;
      const total = (sizes.get(name + '.wasm') || 0) + (sizes.get(name + '.js') || 0);
      if (total > 0) { bar.max = total; bar.value = Math.min(got, total); }
      loaded.textContent = title + ': ' + kb(got) + (total > 0 ? ' of ' + kb(total) : '');
    };
    show();
    const code = fetch(name + '.wasm').then(function (response) {
      if (!response.ok) throw new Error('cannot load ' + name + '.wasm');
      const counted = response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) { got += chunk.length; show(); out.enqueue(chunk); },
      }));
      return new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
    });
    await loadScript(name + '.js');
    await listed;
    got += sizes.get(name + '.js') || 0;
    show();
    const instantiate = function (imports, done) {
      code.then(function (response) { return WebAssembly.instantiateStreaming(response, imports); })
        .then(function (result) {
          bar.hidden = true;
          loaded.hidden = true;
          done(result.instance, result.module);
        });
      return {};
    };
    return {
      // `ready(module)` answers a promise of the function that puts the files and settings in.
      start: function (options, ready) {
        const prepare = function (m) {
          m.addRunDependency('page');
          ready().then(function (put) { put(m); m.removeRunDependency('page'); });
        };
        return window[title](Object.assign({ instantiateWasm: instantiate, preRun: [prepare] }, options));
      },
    };
  }

  // The site is kept for offline use; a new build's worker replaces it. The page asks once the
  // program first waits for input or has ended: the worker's copy of the site (its code
  // compiled for the cache) then holds up nothing the program does.
  let keeping = false;
  function keepOffline() {
    if (keeping) return;
    keeping = true;
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch(function () { /* online only */ });
    }
  }

  return { mustBeServed: mustBeServed, served: served, program: program, keepOffline: keepOffline };
})();
