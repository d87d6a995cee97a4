// What the browser tests share: a static server for the site (with a folder of test files
// beside index.html), Debian's Chromium driven by puppeteer-core with downloads caught, the
// native programs run headless for comparison, and a reader of indexed PNG files.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const site = process.env.WEB_SITE;
export const nativeBin = process.env.NATIVE_BIN;
export const fontDir = process.env.NATIVE_FONTS;
export const workDir = process.env.WEB_TEST_DIR;  // inside the build tree
for (const [name, value] of Object.entries({ WEB_SITE: site, NATIVE_BIN: nativeBin,
                                              NATIVE_FONTS: fontDir, WEB_TEST_DIR: workDir })) {
  if (!value) throw new Error(name + ' is not set (web/tests/run.sh sets it)');
}

// The server and the browser a test file uses, started before its tests and stopped after them.
export async function startSiteAndBrowser() {
  return { server: await startServer(), browser: await startBrowser() };
}
export async function stopSiteAndBrowser(server, browser) {
  await browser.close();
  server.close();
}

// Quits Voxora by its keys (Alt+Q, then Enter on the question); the program's end (exitOf).
export async function quitByKeys(page) {
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyQ');
  await page.keyboard.up('Alt');
  await new Promise((r) => setTimeout(r, 200));
  await page.keyboard.press('Enter');
  return exitOf(page);
}

// The machine's exit statuses by name, as the site gives them to the page.
export const EXIT = new Function(
  fs.readFileSync(path.join(site, 'exit_status.js'), 'utf8') + '\nreturn PC_EXIT;')();

let counter = 0;
export function freshDir(name) {
  const dir = path.join(workDir, `${process.pid}-${counter++}-${name}`);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.txt': 'text/plain', '.png': 'image/png', '.svg': 'image/svg+xml' };

// Serves the site; files of `extra` (set per test, subfolders too) are served as well, and the
// site's list of served files names them.
export async function startServer() {
  const server = http.createServer(function (req, res) {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    if (name === 'files.json') {
      const list = JSON.parse(fs.readFileSync(path.join(site, name), 'utf8'));
      for (const f of server.extra ? fs.readdirSync(server.extra, { recursive: true }) : []) {
        if (fs.statSync(path.join(server.extra, f)).isFile()) list.files[f.split(path.sep).join('/')] = 1;
      }
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(list));
      return;
    }
    const candidates = [server.extra && path.join(server.extra, name), path.join(site, name)];
    for (const file of candidates) {
      if (!file || name.split('/').includes('..') || name.includes('\\')) continue;
      if (fs.existsSync(file) && fs.statSync(file).isFile()) {
        res.writeHead(200, { 'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream' });
        res.end(fs.readFileSync(file));
        return;
      }
    }
    res.writeHead(404);
    res.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.base = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

// `autoplay` is Chromium's rule for sound before a person's gesture: none by default, so that
// the tests need no gesture; 'user-gesture-required' is the strictest a browser has.
export async function startBrowser({ autoplay = 'no-user-gesture-required' } = {}) {
  const profile = freshDir('profile');
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--window-size=1024,768', `--autoplay-policy=${autoplay}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // The browser's own settings and caches (dconf among them) stay in the build tree too.
  const home = freshDir('home');
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
                XDG_CACHE_HOME: path.join(home, 'cache'), XDG_DATA_HOME: path.join(home, 'data'),
                XDG_RUNTIME_DIR: path.join(home, 'run') };
  fs.mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', env: env,
                            headless: false, args: args, defaultViewport: { width: 1024, height: 768 } });
}

// A page whose downloads land in a folder of their own; `downloads()` waits for every one
// begun to be complete and answers their names.
export async function openPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const dir = freshDir('downloads');
  const cdp = await browser.target().createCDPSession();
  const begun = new Map();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir,
                                                    browserContextId: context.id, eventsEnabled: true });
  cdp.on('Browser.downloadWillBegin', (e) => begun.set(e.guid, { name: e.suggestedFilename, done: false }));
  cdp.on('Browser.downloadProgress', (e) => {
    if (e.state === 'completed' && begun.has(e.guid)) begun.get(e.guid).done = true;
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // An argument that is no file served is looked for and not found: that 404 is expected.
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) errors.push(m.text());
  });
  return {
    page, dir, errors,
    async downloads() {
      for (let i = 0; i < 200 && [...begun.values()].some((d) => !d.done); ++i) {
        await new Promise((r) => setTimeout(r, 50));
      }
      return [...begun.values()].map((d) => d.name);
    },
    async close() {
      await cdp.detach();
      await context.close();
    },
  };
}

// Waits for the run to end and answers its status and the page's output.
export async function exitOf(page, timeoutMs = 60000) {
  const state = () => page.evaluate(() => ({
    status: Number(document.getElementById('status').dataset.exit),
    line: document.getElementById('line').textContent,
    output: document.getElementById('output').textContent,
  }));
  try {
    await page.waitForSelector('#status[data-exit]', { timeout: timeoutMs });
  } catch (e) {
    const now = await state();
    throw new Error(`the run did not end: "${now.line}", output: ${now.output}`);
  }
  return state();
}

// Runs a native program headless with `script` in `dir`; answers its status and output.
export function runNative(program, args, script, dir, env = {}) {
  fs.writeFileSync(path.join(dir, '.script'), script);
  const clean = Object.fromEntries(Object.entries(process.env).filter(([k]) => !k.startsWith('PC_')));
  const r = spawnSync(path.join(nativeBin, program), args, {
    cwd: dir, env: { ...clean, ...env, PC_SCRIPT: path.join(dir, '.script') }, encoding: 'utf8' });
  fs.rmSync(path.join(dir, '.script'));
  return { status: r.status, out: r.stdout, err: r.stderr };
}

export function copyFonts(dir) {
  for (const f of fs.readdirSync(fontDir)) fs.copyFileSync(path.join(fontDir, f), path.join(dir, f));
}

// Voxora run natively with `script` in a fresh folder `name` with the fonts, to the end of the
// script; the folder.
export function nativeVoxora(script, name) {
  const dir = freshDir(name);
  copyFonts(dir);
  assert.equal(runNative('voxora', [], script, dir).status, EXIT.ScriptUsedUp);
  return dir;
}

// A screen file: Voxora's opening screen, written by the native program.
export function screenFile() {
  return path.join(nativeVoxora('key Enter\nsnapshot SCREEN.PNG\n', 'screen'), 'SCREEN.PNG');
}

// Voxora on display 3 (character cell 8 x 14, grid cells 38 x 18): the screen pixel at the
// centre of a grid cell, gap included, and of the menu bar's title at `column`.
export function cell(column, row) {
  return [32 + (column - 1) * 38 + 19, 28 + (row - 1) * 18 + 9];
}
export function title(column) {
  return [column * 8 + 4, 7];
}

// An 8-bit indexed PNG: width, height, colour numbers and the palette as [r, g, b].
export function readIndexedPng(bytes) {
  let at = 8, width = 0, height = 0, palette = [];
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') {
      for (let i = 0; i + 2 < body.length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const pixels = new Uint8Array(width * height);
  let prev = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = new Uint8Array(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? row[x - 1] : 0, b = prev[x], c = x > 0 ? prev[x - 1] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (row[x] + p) & 255;
    }
    pixels.set(row, y * width);
    prev = row;
  }
  return { width, height, pixels, palette };
}

// The canvas as RGBA bytes.
export async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    return { width: c.width, height: c.height, rgba: Array.from(d.data) };
  });
  return data;
}

// The canvas shows more than black: the program has drawn its first picture. `options` as
// puppeteer's waitForFunction takes them.
export async function drawn(page, options = {}) {
  await page.waitForFunction(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
    return false;
  }, options);
}

// The page of `server` opened in `browser` with script path `name`, refused: Voxora ends with
// the status of a bad setting and a line that names the path.
export async function refusesScript(browser, server, name) {
  const p = await openPage(browser);
  await p.page.goto(`${server.base}?script=${encodeURIComponent(name)}`);
  const end = await exitOf(p.page);
  assert.equal(end.status, EXIT.BadSetting, name);
  assert.ok(end.output.split('\n').includes(`Voxora: PC_SCRIPT: cannot read ${name}`), end.output);
  await p.close();
}

// How many pixels of `canvas` (canvasPixels) are not in the colour of `picture` (readIndexedPng).
export function differences(canvas, picture) {
  let wrong = 0;
  for (let i = 0; i < picture.pixels.length; ++i) {
    const rgb = picture.palette[picture.pixels[i]];
    if (canvas.rgba[4 * i] !== rgb[0] || canvas.rgba[4 * i + 1] !== rgb[1] || canvas.rgba[4 * i + 2] !== rgb[2]) ++wrong;
  }
  return wrong;
}

// The page point of screen pixel (x, y): its centre, through the canvas's CSS box.
export async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, w: c.width, h: c.height };
  });
  return { x: box.left + (x + 0.5) * box.width / box.w, y: box.top + (y + 0.5) * box.height / box.h };
}

// For page.evaluateOnNewDocument: what the page's audio contexts play, heard after their
// output (`window.sound.contexts`, and `heard[i]`, the time context i was first heard). With
// `heldUntilGesture` a context behaves as in the strictest browsers: one made outside a
// person's key or press handler stays silent until resumed in one; after that it may be
// resumed at any time.
export function soundProbe(heldUntilGesture) {
  window.sound = { contexts: [], heard: [] };
  let inGesture = false;
  for (const type of ['pointerdown', 'keydown']) {
    window.addEventListener(type, (e) => {
      if (!e.isTrusted) return;
      inGesture = true;
      setTimeout(() => { inGesture = false; }, 0);
    }, true);
  }
  const connect = AudioNode.prototype.connect;
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      this.held = heldUntilGesture && !inGesture;
      // What reaches the speakers passes a gate, shut while the context is held, and then an
      // analyser that keeps the last 0.7 s.
      this.gate = this.createGain();
      this.gate.gain.value = this.held ? 0 : 1;
      this.analyser = this.createAnalyser();
      this.analyser.fftSize = 32768;
      connect.call(this.gate, this.analyser);
      connect.call(this.gate, this.destination);
      window.sound.contexts.push(this);
    }
    get state() {
      return this.held ? 'suspended' : super.state;
    }
    resume() {
      if (this.held && !inGesture) return new Promise(() => {});
      this.held = false;
      this.gate.gain.value = 1;
      return super.resume();
    }
  };
  AudioNode.prototype.connect = function (to, ...rest) {
    if (to instanceof AudioDestinationNode && this.context.gate && this !== this.context.gate) to = this.context.gate;
    return connect.call(this, to, ...rest);
  };
  const samples = new Float32Array(32768);
  setInterval(() => {
    window.sound.contexts.forEach((c, i) => {
      if (c.state !== 'running' || window.sound.heard[i]) return;
      c.analyser.getFloatTimeDomainData(samples);
      if (samples.some((v) => Math.abs(v) > 0.01)) window.sound.heard[i] = performance.now();
    });
  }, 20);
}
