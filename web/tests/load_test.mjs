// Loading the page from make serve's own server: compressed files with their types, progress
// and the first picture over a slow link, the page offline once loaded, opened as a file, and
// arguments fetched only when the site serves them.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { openPage, site, startBrowser } from './harness.mjs';

const serveScript = path.join(path.dirname(new URL(import.meta.url).pathname), 'serve.py');
let serve, base, browser;
before(async () => {
  serve = spawn('python3', [serveScript, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve, reject) => {
    let said = '';
    serve.stdout.on('data', (d) => {
      said += d;
      const m = said.match(/at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve(m[1]);
    });
    serve.on('exit', (code) => reject(new Error(`serve.py ended with ${code}`)));
  });
  browser = await startBrowser();
});
after(async () => {
  await browser.close();
  serve.kill();
});

function get(name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(base + name, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

// The canvas shows more than black.
const DRAWN = () => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
  return false;
};

describe("make serve's server", () => {
  test('sends each file with its type, gzip\'d to a browser that takes it', async () => {
    const rows = [['', 'text/html; charset=utf-8', 'index.html'], ['voxora.wasm', 'application/wasm'],
                  ['page.js', 'text/javascript; charset=utf-8'], ['files.json', 'application/json'],
                  ['STD8X14.FON', 'application/octet-stream'], ['icon.svg', 'image/svg+xml'],
                  ['gallery/glider.png', 'image/png'], ['gallery.html?x=1', 'text/html; charset=utf-8', 'gallery.html']];
    for (const [name, type, file = name] of rows) {
      const plain = fs.readFileSync(path.join(site, file));
      const packed = await get(name, { 'Accept-Encoding': 'gzip, deflate, br' });
      assert.equal(packed.status, 200, name);
      assert.equal(packed.headers['content-type'], type, name);
      const body = packed.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(packed.body) : packed.body;
      assert.ok(body.equals(plain), name);
      if (!name.endsWith('.png')) {
        assert.equal(packed.headers['content-encoding'], 'gzip', name);
        assert.ok(packed.body.length < plain.length, name);
      }
      const raw = await get(name);
      assert.equal(raw.headers['content-encoding'], undefined, name);
      assert.ok(raw.body.equals(plain), name);
    }
    for (const name of ['nosuch.txt', '../CMakeCache.txt', '%2e%2e/wasm/build.ninja']) {
      assert.equal((await get(name)).status, 404, name);
    }
  });
});

describe('loading', () => {
  test('over 1.6 Mbit/s with 400 ms: progress within 0.5 s, the first picture within 4 s', async () => {
    const p = await openPage(browser);
    const page = p.page;
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 400,
      downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    let wire = 0;
    cdp.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
    // When the page first shows progress, in the page's own clock.
    await page.evaluateOnNewDocument(() => {
      const look = () => {
        const bar = document.getElementById('progress');
        if (bar && !bar.hidden && bar.getClientRects().length > 0) {
          window.progressAt = performance.now();
          window.progressText = document.getElementById('line').textContent + ' ' +
            document.getElementById('loaded').textContent;
          return;
        }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await page.goto(base, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(DRAWN, { timeout: 20000, polling: 'raf' });
    const t = await page.evaluate(() => ({ picture: performance.now(), progress: window.progressAt,
      document: performance.getEntriesByType('navigation')[0].responseEnd }));
    const seen = await page.evaluate(() => window.progressText);
    console.log(`# slow link: document ${t.document.toFixed(0)} ms, progress ${t.progress.toFixed(0)} ms, ` +
                `first picture ${t.picture.toFixed(0)} ms, ${(wire / 1024).toFixed(1)} KB on the wire`);
    assert.ok(t.progress - t.document < 500, `progress ${(t.progress - t.document).toFixed(0)} ms after the document`);
    assert.ok(t.picture < 4000, `first picture at ${t.picture.toFixed(0)} ms`);
    assert.match(seen, /^Loading/);
    await cdp.detach();
    await p.close();
  });

  test('once loaded, a reload offline runs Voxora', async () => {
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(base + '?display=1');
    await page.waitForFunction(DRAWN, { timeout: 20000 });
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
      }
    });
    // The site is kept in one cache, named for this build's version.
    const version = JSON.parse(fs.readFileSync(path.join(site, 'files.json'), 'utf8')).version;
    await page.waitForFunction(async (v) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === v;
    }, { timeout: 20000 }, version);
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('#status[data-running]', { timeout: 20000 });
    await page.waitForFunction(DRAWN, { timeout: 20000 });
    const width = await page.evaluate(() => document.getElementById('screen').width);
    assert.equal(width, 720, 'display=1 as the address says');
    assert.deepEqual(p.errors, []);
    await page.setOfflineMode(false);
    await p.close();
  });

  test('opened as a file, the page says in one line that it must be served and how', async () => {
    const p = await openPage(browser);
    await p.page.goto('file://' + path.join(site, 'index.html'));
    await p.page.waitForFunction(() => document.getElementById('line').textContent.includes('served'));
    const said = await p.page.evaluate(() => ({ line: document.getElementById('line').textContent,
                                               output: document.getElementById('output').textContent }));
    assert.equal(said.line, 'This page must be served: run "make serve" and open the address it prints');
    assert.equal(said.output, '');
    await p.close();
  });

  test('an argument is fetched only when the site serves it; the title names the program', async () => {
    const p = await openPage(browser);
    const asked = [];
    p.page.on('request', (r) => asked.push(new URL(r.url()).pathname));
    await p.page.goto(`${base}?program=glyphgrab&arg=NOTSERVED.PNG&arg=F.FON&arg=icon.svg`);
    const end = await p.page.waitForSelector('#status[data-exit]', { timeout: 20000 });
    assert.ok(end);
    assert.ok(!asked.includes('/NOTSERVED.PNG') && !asked.includes('/F.FON'), asked.join(' '));
    assert.ok(asked.includes('/icon.svg'), asked.join(' '));
    assert.equal(await p.page.title(), 'Glyphgrab');
    await p.close();
  });
});
