// The page's figures for bench/web_figures.sh: what a page downloads to start each program
// (after gzip, fonts aside), and while Repeat runs in Voxora: pictures a second on the canvas,
// a 10 ms page timer's gaps, and the longest task on the main thread.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { freshDir, openPage, pagePoint, site, startBrowser, startServer } from './harness.mjs';

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
for (const program of ['voxora', 'glyphgrab', 'tilegrab']) {
  const bytes = gz('index.html') + gz('page.js') + gz(program + '.js') + gz(program + '.wasm');
  console.log(`start_${program}_kb_gzip ${(bytes / 1024).toFixed(1)}`);
}

const server = await startServer();
server.extra = freshDir('served');
const browser = await startBrowser();
const p = await openPage(browser);
const page = p.page;
// Pictures are counted as the canvas takes them.
await page.evaluateOnNewDocument(() => {
  window.pictures = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    ++window.pictures;
    return put.apply(this, args);
  };
});
await page.goto(server.base);
await page.waitForSelector('#status[data-running]');
await new Promise((r) => setTimeout(r, 1500));
await page.keyboard.press('Enter');
await new Promise((r) => setTimeout(r, 300));
// Live cells on layer 1 (Repeat steps generations whether or not they live on).
const cellW = 38, cellH = 18;
for (let c = 5; c <= 10; ++c) {
  for (let r = 5; r <= 10; ++r) {
    if ((c * 7 + r * 3) % 4 === 0) continue;
    const at = await pagePoint(page, 32 + (c - 1) * cellW + 19, 28 + (r - 1) * cellH + 9);
    await page.mouse.click(at.x, at.y, { button: 'right', delay: 40 });
    await new Promise((res) => setTimeout(res, 40));
  }
}
await page.evaluate(() => {
  window.figures = { gaps: [], pictures: 0, longest: 0, long: 0 };
  let last = performance.now();
  window.timer = setInterval(() => {
    const now = performance.now();
    window.figures.gaps.push(now - last);
    last = now;
  }, 10);
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      ++window.figures.long;
      window.figures.longest = Math.max(window.figures.longest, e.duration);
    }
  }).observe({ type: 'longtask' });
});
// Repeat, for five seconds, then a key stops it.
const repeat = await pagePoint(page, 21 * 8 + 4, 7);
await page.mouse.click(repeat.x, repeat.y, { delay: 40 });
const started = Date.now();
await page.evaluate(() => { window.pictures = 0; window.figures.gaps = []; });
await new Promise((r) => setTimeout(r, 5000));
const f = await page.evaluate(() => {
  clearInterval(window.timer);
  window.figures.pictures = window.pictures;
  return window.figures;
});
const seconds = (Date.now() - started) / 1000;
await page.keyboard.press('Escape');
const gaps = f.gaps.sort((a, b) => a - b);
console.log(`repeat_pictures_per_s ${(f.pictures / seconds).toFixed(1)}`);
console.log(`timer_10ms_gap_p99_ms ${gaps[Math.floor(gaps.length * 0.99)].toFixed(1)}`);
console.log(`timer_10ms_gap_max_ms ${gaps[gaps.length - 1].toFixed(1)}`);
console.log(`long_tasks ${f.long} longest_ms ${f.longest.toFixed(1)}`);
await p.close();
await browser.close();
server.close();
