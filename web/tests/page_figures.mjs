// The page's figures for bench/web_figures.sh: what a page downloads to start each program
// (after gzip, fonts aside); the page at rest, Voxora's main screen waiting for input beside a
// blank page (processor time of the whole browser over REST_SECONDS, 20, in REST_ROUNDS, 7,
// alternating runs, medians);
// and while Repeat runs in Voxora: pictures a second on the canvas, a 10 ms page timer's gaps,
// and the longest task on the main thread.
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
const browserStarted = Date.now();

// The processor time of the browser, of every process it started and of each of their
// threads: each process's in the system's 10 ms ticks (/proc/PID/stat), each thread's in
// nanoseconds as the scheduler counts it (/proc/PID/task/TID/schedstat). A tick is a sample
// that lands on whatever runs at that moment: a blank page takes three or four in 20 s, too few
// to tell apart two pages that both do almost nothing.
function browserCpu() {
  const parents = new Map(), ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const text = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch (e) {
      // the process has gone
    }
  }
  const root = browser.process().pid;
  const threads = new Map(), browserTicks = new Map();
  for (const pid of parents.keys()) {
    let p = pid;
    while (p !== root && p > 1 && parents.has(p)) p = parents.get(p);
    if (p !== root) continue;
    browserTicks.set(pid, ticks.get(pid));
    try {
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        threads.set(`${pid}/${tid}`,
                    Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]));
      }
    } catch (e) {
      // the process or thread has gone
    }
  }
  return { threads, ticks: browserTicks };
}

// Counts the browser's processor time from now until the answered function is called, in
// seconds, both ways, by a look every second: a thread or process begun meanwhile counts whole,
// one that ends counts up to the last look before its end.
function countCpu() {
  const since = (then, now) => {
    let sum = 0;
    for (const [key, value] of now) sum += value - (then.get(key) || 0);
    return sum;
  };
  let last = browserCpu(), exact = 0, ticks = 0;
  const look = () => {
    const now = browserCpu();
    exact += since(last.threads, now.threads);
    ticks += since(last.ticks, now.ticks);
    last = now;
  };
  const timer = setInterval(look, 1000);
  return () => {
    clearInterval(timer);
    look();
    return { exact: exact / 1e9, ticks: ticks / 100 };
  };
}

// Voxora's main screen and a blank page, in turn, each in a fresh context. The browser does
// work of its own some 30 s after it starts (about 0.15 s of processor time, the same with
// blank pages only), which would land in whichever page's round runs then: a first pair of
// rounds, not counted, lets it pass, and the counted ones wait for 40 s after the start when
// the rounds are shorter.
const restSeconds = Number(process.env.REST_SECONDS || 20);
const restRounds = Number(process.env.REST_ROUNDS || 7);
fs.writeFileSync(path.join(server.extra, 'blank.html'), '<!doctype html><title>blank</title>\n');
const rest = { blank: [], voxora: [] };
for (let round = -1; round < restRounds; ++round) {
  if (round === 0) await new Promise((r) => setTimeout(r, Math.max(0, browserStarted + 40000 - Date.now())));
  for (const which of ['blank', 'voxora']) {
    const q = await openPage(browser);
    if (which === 'blank') {
      await q.page.goto(server.base + 'blank.html');
      await new Promise((r) => setTimeout(r, 1500));
    } else {
      await q.page.goto(server.base);
      await q.page.waitForSelector('#status[data-running]');
      await new Promise((r) => setTimeout(r, 1500));
      await q.page.keyboard.press('Enter');  // the title's box goes: the main screen waits
      await new Promise((r) => setTimeout(r, 1500));
    }
    const counted = countCpu();
    await new Promise((r) => setTimeout(r, restSeconds * 1000));
    const cpu = counted();
    if (round >= 0) rest[which].push(cpu);
    await q.close();
  }
}
const middle = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
// A count of nothing on the blank page is taken as its least step, one tick or a nanosecond.
for (const [count, digits, least] of [['exact', 4, 1e-9], ['ticks', 2, 0.01]]) {
  const blankCpu = middle(rest.blank.map((r) => r[count]));
  const voxoraCpu = middle(rest.voxora.map((r) => r[count]));
  console.log(`rest_${restSeconds}_s_cpu_s_${count} blank ${blankCpu.toFixed(digits)} ` +
              `voxora ${voxoraCpu.toFixed(digits)} ratio ${(voxoraCpu / Math.max(blankCpu, least)).toFixed(2)}`);
}
console.log(`rest_rounds_exact_ms blank ${rest.blank.map((r) => (r.exact * 1000).toFixed(1)).join(' ')} ` +
            `voxora ${rest.voxora.map((r) => (r.exact * 1000).toFixed(1)).join(' ')}`);

const p = await openPage(browser);
const page = p.page;
// Pictures are counted as the canvas takes them.
await page.evaluateOnNewDocument(() => {
  window.pictures = 0;
  window.pictureTimes = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    ++window.pictures;
    window.pictureTimes.push(performance.now());
    return put.apply(this, args);
  };
});
await page.goto(server.base);
await page.waitForSelector('#status[data-running]');
await new Promise((r) => setTimeout(r, 1500));
await page.keyboard.press('Enter');
await new Promise((r) => setTimeout(r, 300));
// A soup on layers 2 to 5 whose layer 3 changes for 24 generations (found by simulating the
// rule: the outer layers, rows and columns stay empty), shown on layer 3.
const SOUP = '3,5,2;3,6,2;4,3,2;4,11,2;4,12,2;4,13,2;5,9,2;5,10,2;5,12,2;6,5,2;7,4,2;8,10,2;8,13,2;9,4,2;10,3,2;10,7,2;10,11,2;10,13,2;11,4,2;11,5,2;11,7,2;11,10,2;11,11,2;12,4,2;12,6,2;12,8,2;12,10,2;12,12,2;12,13,2;13,4,2;13,5,2;13,8,2;13,10,2;13,11,2;3,4,3;3,6,3;4,4,3;4,7,3;4,10,3;5,3,3;5,5,3;5,8,3;5,10,3;5,11,3;5,12,3;5,13,3;6,3,3;6,9,3;6,11,3;7,5,3;7,8,3;7,9,3;7,11,3;7,13,3;8,3,3;8,4,3;8,5,3;8,6,3;8,11,3;9,7,3;9,10,3;9,11,3;10,6,3;10,9,3;10,11,3;11,4,3;11,8,3;11,10,3;11,11,3;12,3,3;12,5,3;12,11,3;12,12,3;12,13,3;13,7,3;3,4,4;3,11,4;3,12,4;4,3,4;4,9,4;4,12,4;5,3,4;5,4,4;5,8,4;5,9,4;5,10,4;6,4,4;6,8,4;6,11,4;7,8,4;7,10,4;7,13,4;9,5,4;9,11,4;10,6,4;10,12,4;11,4,4;11,7,4;11,9,4;11,12,4;12,4,4;12,6,4;12,7,4;13,4,4;13,6,4;13,7,4;13,9,4;3,5,5;3,6,5;3,9,5;3,10,5;4,12,5;5,9,5;6,6,5;6,8,5;6,9,5;6,11,5;7,5,5;7,7,5;7,9,5;8,5,5;8,6,5;8,7,5;8,12,5;10,7,5;10,12,5;11,6,5;11,8,5;11,9,5;12,6,5;12,9,5;12,11,5;13,3,5;13,4,5;13,5,5;13,6,5;13,8,5;13,10,5;13,11,5';
const click = async (x, y, button) => {
  const at = await pagePoint(page, x, y);
  await page.mouse.click(at.x, at.y, { button, delay: 30 });
  await new Promise((res) => setTimeout(res, 30));
};
const PLUS = 29 * 8 + 4, MINUS = 32 * 8 + 4;
await click(PLUS, 7, 'left');
for (let layer = 2; layer <= 5; ++layer) {
  for (const cell of SOUP.split(';').map((c) => c.split(',').map(Number))) {
    if (cell[2] === layer) await click(32 + (cell[0] - 1) * 38 + 19, 28 + (cell[1] - 1) * 18 + 9, 'right');
  }
  if (layer < 5) await click(PLUS, 7, 'left');
}
await click(MINUS, 7, 'left');
await click(MINUS, 7, 'left');
await new Promise((r) => setTimeout(r, 300));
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
await page.evaluate(() => { window.pictures = 0; window.pictureTimes = []; window.figures.gaps = []; });
await page.mouse.click(repeat.x, repeat.y, { delay: 40 });
const started = Date.now();
await new Promise((r) => setTimeout(r, 5000));
const f = await page.evaluate(() => {
  clearInterval(window.timer);
  window.figures.pictures = window.pictures;
  window.figures.pictureTimes = window.pictureTimes;
  return window.figures;
});
const seconds = (Date.now() - started) / 1000;
await page.keyboard.press('Escape');
const gaps = f.gaps.sort((a, b) => a - b);
// While the picture changes: the run of pictures less than 100 ms apart after the first
// (the title's highlight), each a new generation.
const times = f.pictureTimes.slice(1);
let last = 0;
while (last + 1 < times.length && times[last + 1] - times[last] < 100) ++last;
const rate = last > 0 ? (last / (times[last] - times[0])) * 1000 : 0;
console.log(`repeat_pictures_while_changing ${last + 1} at ${rate.toFixed(1)} a second`);
console.log(`repeat_pictures_over_${seconds.toFixed(0)}_s ${f.pictures}`);
console.log(`timer_10ms_gap_p99_ms ${gaps[Math.floor(gaps.length * 0.99)].toFixed(1)}`);
console.log(`timer_10ms_gap_max_ms ${gaps[gaps.length - 1].toFixed(1)}`);
console.log(`long_tasks ${f.long} longest_ms ${f.longest.toFixed(1)}`);
await p.close();
await browser.close();
server.close();
