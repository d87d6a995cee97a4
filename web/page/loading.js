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

  // The program's loader and code, the code read as it comes so the page shows how far it is.
  // Answers what starts the program's module with the code already there.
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
    // Compiled while it comes, counted on the way.
    const code = (async function () {
      const response = await fetch(name + '.wasm');
      if (!response.ok) throw new Error('cannot load ' + name + '.wasm');
      const counted = response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) { got += chunk.length; show(); out.enqueue(chunk); },
      }));
      return WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
    })();
    const loader = loadScript(name + '.js').then(async function () {
      await listed;
      got += sizes.get(name + '.js') || 0;
      show();
    });
    const [compiled] = await Promise.all([code, loader]);
    bar.hidden = true;
    loaded.hidden = true;
    const instantiate = function (imports, done) {
      WebAssembly.instantiate(compiled, imports).then(function (instance) { done(instance, compiled); });
      return {};
    };
    return {
      start: function (options) {
        return window[title](Object.assign({ instantiateWasm: instantiate }, options));
      },
    };
  }

  // Once the program runs, the site is kept for offline use; a new build's worker replaces it.
  function keepOffline() {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch(function () { /* online only */ });
    }
  }

  return { mustBeServed: mustBeServed, served: served, program: program, keepOffline: keepOffline };
})();
