// The page in headless Chromium, driven through its interface only (URL, canvas, keys, file
// picker, #status, downloads), compared with the native headless runs of the same input.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { EXIT, canvasPixels, copyFonts, differences, drawn, exitOf, freshDir, nativeVoxora,
         openPage, pagePoint, quitByKeys, readIndexedPng, refusesScript, runNative, screenFile,
         soundProbe, startSiteAndBrowser, stopSiteAndBrowser } from './harness.mjs';

// Voxora's screen per display type: character cell and grid cell (gap included).
const SCREENS = { 1: { w: 9, h: 14, cellW: 43, cellH: 18 }, 3: { w: 8, h: 14, cellW: 38, cellH: 18 } };
function cell(s, column, row) {
  return [4 * s.w + (column - 1) * s.cellW + (s.cellW >> 1), 2 * s.h + (row - 1) * s.cellH + (s.cellH >> 1)];
}
function title(s, column) {
  return [column * s.w + 4, s.h >> 1];
}
const QUIT = 2, PLUS = 29, DISPLAY = 41, PRINT = 50;

let server, browser;
before(async () => ({ server, browser } = await startSiteAndBrowser()));
after(() => stopSiteAndBrowser(server, browser));

function bytes(file) {
  return fs.readFileSync(file);
}

describe('a shared script', () => {
  // Edits on two layers, the perspective picture and a printed page: every file the run writes
  // comes down byte for byte as the native run writes it.
  for (const [display, fast] of [[3, false], [1, true]]) {
    test(`replays on display ${display}${fast ? ', fast' : ' at its pace'}`, async () => {
      const s = SCREENS[display];
      const click = (b, [x, y]) => `click ${b} ${x} ${y}\n`;
      const script = 'key Enter\n' + click('right', cell(s, 5, 5)) + click('right', cell(s, 6, 5)) +
        click('right', cell(s, 7, 5)) + click('left', title(s, PLUS)) + click('right', cell(s, 5, 6)) +
        click('right', cell(s, 6, 6)) + 'snapshot LAYERS.PNG\n' + click('left', title(s, DISPLAY)) +
        'snapshot DISPLAY.PNG\nkey Enter\n' + click('left', title(s, PRINT)) +
        'snapshot AFTER.PNG\n' + click('left', title(s, QUIT));
      const native = freshDir('native');
      copyFonts(native);
      const ran = runNative('voxora', [], script, native, { PC_DISPLAY: String(display) });
      assert.equal(ran.status, 0, ran.err);
      const written = fs.readdirSync(native).filter((f) => !f.endsWith('.FON')).sort();
      assert.deepEqual(written, ['AFTER.PNG', 'DISPLAY.PNG', 'LAYERS.PNG', 'PAGE0001.PNG']);

      server.extra = freshDir('served');
      fs.writeFileSync(path.join(server.extra, 'shared.txt'), script);
      const p = await openPage(browser);
      // The main thread is never held more than 50 ms while the program runs.
      await p.page.evaluateOnNewDocument(() => {
        window.longTasks = [];
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.longTasks.push(e.duration);
        }).observe({ type: 'longtask' });
      });
      const started = Date.now();
      await p.page.goto(`${server.base}?display=${display}&script=shared.txt${fast ? '&fast=1' : ''}`);
      await p.page.waitForSelector('#status[data-running]');
      await p.page.evaluate(() => { window.longTasks = []; });
      const end = await exitOf(p.page);
      assert.deepEqual(await p.page.evaluate(() => window.longTasks), [], 'tasks over 50 ms');
      const seconds = (Date.now() - started) / 1000;
      assert.equal(end.status, 0, end.output);
      assert.equal(end.line, 'Voxora ended (status 0)');
      assert.deepEqual((await p.downloads()).sort(), written);
      for (const f of written) assert.ok(bytes(path.join(p.dir, f)).equals(bytes(path.join(native, f))), f);
      // 17 commands 30 ms apart at least, shown as recorded; as fast as it goes it takes far less.
      if (!fast) assert.ok(seconds > 17 * 0.03, `${seconds} s`);
      assert.deepEqual(p.errors, []);
      await p.close();
    });
  }

  test('with carriage returns alone as line ends is read line by line, as natively', async () => {
    server.extra = freshDir('served');
    fs.writeFileSync(path.join(server.extra, 'cr.txt'), 'key Enter\rkey Alt+Q\rkey Enter\r');
    const p = await openPage(browser);
    await p.page.goto(`${server.base}?script=cr.txt&fast=1`);
    const end = await exitOf(p.page);
    assert.equal(end.status, 0, end.output);
    assert.equal(end.line, 'Voxora ended (status 0)');
    await p.close();
  });

  test('that cannot be fetched, or is no plain name beside the page, ends with 64 and its line', async () => {
    server.extra = freshDir('served');
    fs.writeFileSync(path.join(server.extra, 'quit.txt'), 'key Alt+Q\nkey Enter\n');
    for (const name of ['missing.txt', '../quit.txt', '/quit.txt', `${server.base}quit.txt`]) {
      await refusesScript(browser, server, name);
    }
  });
});

describe('machine settings', () => {
  const rows = [
    ['display=5', "Voxora: PC_DISPLAY must be a display type from 1 to 4, not '5'"],
    ['display=0', "Voxora: PC_DISPLAY must be a display type from 1 to 4, not '0'"],
    ['program=glyphgrab&arg=S.PNG&arg=F.FON&kernel=no%20kernel', "Glyphgrab: PC_KERNEL must be 'off' or 'on', not 'no kernel'"],
    ['program=tilegrab&arg=S.PNG&arg=T&arg=5&arg=5&mouse=none', "Tilegrab: PC_MOUSE must be 'off' or 'on', not 'none'"],
    ['heap=640', "Voxora: PC_HEAP_KB must be a size in KiB from 0 to 572, not '640'"],
    // A control character in a refused value is written out, never passed to the output.
    ['program=glyphgrab&arg=S.PNG&arg=F.FON&kernel=%1B%5B2J', "Glyphgrab: PC_KERNEL must be 'off' or 'on', not '\\x1B[2J'"],
    ['program=doom', "program must be 'voxora', 'glyphgrab' or 'tilegrab', not 'doom'"],
  ];
  for (const [query, line] of rows) {
    test(`${query} is refused with its line`, async () => {
      server.extra = freshDir('served');
      const p = await openPage(browser);
      await p.page.goto(`${server.base}?${query}`);
      const end = await exitOf(p.page);
      assert.equal(end.status, EXIT.BadSetting);
      assert.ok(end.output.split('\n').includes(line), end.output);
      await p.close();
    });
  }

  test('arg=nofonts answers as natively, kernel=off and mouse=off too', async () => {
    for (const [query, status, out] of [['arg=nofonts', 1, 'nofonts\\STD8X14.FON not found'],
                                        ['kernel=off', 1, 'Kernel not installed'],
                                        ['mouse=off', 1, 'Locator not installed']]) {
      server.extra = freshDir('served');
      const p = await openPage(browser);
      await p.page.goto(`${server.base}?${query}`);
      const end = await exitOf(p.page);
      assert.equal(end.status, status, query);
      assert.ok(end.output.split('\n').includes(out), end.output);
      assert.equal(end.line, `Voxora ended (status ${status})`);
      await p.close();
    }
  });
});

describe('live input', () => {
  test('at rest the page does no work between events, and a click still answers at once', async () => {
    const s = SCREENS[3];
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    // The page's timers and tasks are counted as it asks for them, and the canvas's pictures.
    await page.evaluateOnNewDocument(() => {
      window.rest = { timers: 0, pictures: 0 };
      const setTimer = window.setTimeout;
      window.setTimeout = function (...args) { ++window.rest.timers; return setTimer.apply(window, args); };
      if (window.scheduler && window.scheduler.postTask) {
        const post = window.scheduler.postTask.bind(window.scheduler);
        window.scheduler.postTask = function (...args) { ++window.rest.timers; return post(...args); };
      }
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        ++window.rest.pictures;
        return put.apply(this, args);
      };
    });
    await page.goto(server.base);
    await page.waitForSelector('#status[data-running]');
    await new Promise((r) => setTimeout(r, 1000));
    await page.keyboard.press('Enter');  // the about box goes; the main screen waits for input
    await new Promise((r) => setTimeout(r, 1500));
    const before = await page.evaluate(() => ({ ...window.rest }));
    await new Promise((r) => setTimeout(r, 3000));
    const after = await page.evaluate(() => ({ ...window.rest }));
    // A program asleep until input asks for one timer, the sound device's pause for one more: a
    // polling page would ask for hundreds.
    assert.ok(after.timers - before.timers <= 6, `${after.timers - before.timers} timers in 3 s`);
    assert.equal(after.pictures, before.pictures, 'nothing is drawn at rest');
    // A press while the program sleeps wakes it: each cell shows within moments (a program
    // that slept on would show it much later).
    for (const column of [5, 6, 7]) {
      await new Promise((r) => setTimeout(r, 1200));
      const shown = await page.evaluate(() => window.rest.pictures);
      const at = await pagePoint(page, ...cell(s, column, 5));
      const pressed = Date.now();
      await page.mouse.click(at.x, at.y, { button: 'right', delay: 30 });
      await page.waitForFunction((n) => window.rest.pictures > n, { timeout: 5000 }, shown);
      const ms = Date.now() - pressed;
      assert.ok(ms < 500, `the click on column ${column} took ${ms} ms to show`);
    }
    await p.close();
  });

  test('clicks and keys on the canvas give the screens of the native run', async () => {
    const s = SCREENS[3];
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(server.base);
    await page.waitForSelector('#status[data-running]');
    // The about box is up once the canvas shows more than black.
    await drawn(page);
    const focused = await page.evaluate(() => document.activeElement.id);
    assert.equal(focused, 'screen', 'the canvas has the focus at start');
    const pause = () => new Promise((r) => setTimeout(r, 300));
    const clickAt = async (button, [x, y]) => {
      const at = await pagePoint(page, x, y);
      await page.mouse.move(at.x, at.y);
      await pause();
      await page.mouse.down({ button });
      await pause();
      await page.mouse.up({ button });
      await pause();
    };
    await page.keyboard.press('Enter');
    await pause();
    await clickAt('right', cell(s, 5, 5));
    await clickAt('right', cell(s, 6, 5));
    await clickAt('right', cell(s, 7, 5));
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyN');
    await page.keyboard.up('Alt');
    await pause();
    await page.keyboard.press('Enter');
    await pause();
    await page.keyboard.press('F12');
    await pause();
    const canvas = await canvasPixels(page);
    await page.click('#record');
    await pause();
    await clickAt('left', title(s, QUIT));
    const end = await exitOf(page);
    assert.equal(end.status, 0, end.output);
    const names = (await p.downloads()).sort();
    assert.deepEqual(names, ['SCREEN01.PNG', 'session.txt']);

    // The native run of the same input shows the same screen.
    const x = (c, r) => cell(s, c, r).join(' ');
    const script = `key Enter\nclick right ${x(5, 5)}\nclick right ${x(6, 5)}\nclick right ${x(7, 5)}\n` +
      'key Alt+N\nkey Enter\nsnapshot SCREEN01.PNG\n';
    const native = nativeVoxora(script, 'native');
    const shot = bytes(path.join(p.dir, 'SCREEN01.PNG'));
    assert.ok(shot.equals(bytes(path.join(native, 'SCREEN01.PNG'))), 'F12 screenshot = native snapshot');

    // The canvas holds the same picture in the palette's own colours, pointer not drawn in.
    const picture = readIndexedPng(shot);
    assert.equal(canvas.width, 640);
    assert.equal(canvas.height, 350);
    assert.equal(differences(canvas, picture), 0, 'canvas pixels that differ from the screenshot');

    // The recorded session replays natively to the same screen.
    const recorded = fs.readFileSync(path.join(p.dir, 'session.txt'), 'utf8');
    const replay = nativeVoxora(recorded + 'snapshot REPLAY.PNG\n', 'replay');
    assert.ok(bytes(path.join(replay, 'REPLAY.PNG')).equals(shot), 'recorded session:\n' + recorded);
    assert.deepEqual(p.errors, []);
    await p.close();
  });
});

describe('the canvas', () => {
  test('keeps 4:3 at any window size, page points mapping linearly to screen pixels', async () => {
    server.extra = freshDir('served');
    const p = await openPage(browser);
    await p.page.goto(`${server.base}?arg=nofonts`);
    await exitOf(p.page);
    for (const [width, height] of [[1000, 500], [600, 900], [1024, 768]]) {
      await p.page.setViewport({ width, height });
      const box = await p.page.evaluate(async () => {
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const c = document.getElementById('screen');
        const r = c.getBoundingClientRect();
        const s = document.getElementById('stage').getBoundingClientRect();
        return { w: r.width, h: r.height, left: r.left - s.left, right: s.right - r.right,
                 top: r.top - s.top, bottom: s.bottom - r.bottom, cw: c.width, ch: c.height };
      });
      assert.ok(Math.abs(box.w * 3 - box.h * 4) <= 4, `${width}x${height}: ${box.w} x ${box.h}`);
      assert.ok(box.left >= 0 && box.right >= 0 && box.top >= 0 && box.bottom >= 0, JSON.stringify(box));
      // It fills the stage one way: letterboxing only on the other.
      assert.ok(Math.min(box.left + box.right, box.top + box.bottom) <= 2, JSON.stringify(box));
      assert.deepEqual([box.cw, box.ch], [640, 350]);
    }
    await p.close();
  });
});

describe('the window keys', () => {
  test('F10 tints the two-colour display on the canvas only, F11 is full screen, F12 writes the colour numbers', async () => {
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(`${server.base}?display=1`);
    await page.waitForSelector('#status[data-running]');
    const colours = async () => {
      const c = await canvasPixels(page);
      const seen = new Set();
      for (let i = 0; i < c.rgba.length; i += 4) seen.add((c.rgba[i] << 16) | (c.rgba[i + 1] << 8) | c.rgba[i + 2]);
      return [...seen].sort((a, b) => a - b);
    };
    await page.waitForFunction(() => {
      const c = document.getElementById('screen');
      return c.width === 720 && c.getContext('2d').getImageData(0, 0, 720, 348).data.some((v, i) => i % 4 !== 3 && v);
    });
    assert.deepEqual(await colours(), [0x000000, 0xffffff]);
    for (const tint of [0xffb000, 0x33ff33, 0xffffff]) {
      await page.keyboard.press('F10');
      await page.waitForFunction((t) => {
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        for (let i = 0; i < d.length; i += 4) if (((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === t) return true;
        return false;
      }, {}, tint);
      assert.deepEqual(await colours(), [0x000000, tint].sort((a, b) => a - b));
    }
    await page.keyboard.press('F10');
    await new Promise((r) => setTimeout(r, 200));
    // F11: full screen and back.
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'));
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.keyboard.press('F12');
    await new Promise((r) => setTimeout(r, 300));
    await page.keyboard.press('Enter');
    await new Promise((r) => setTimeout(r, 200));
    const end = await quitByKeys(page);
    assert.equal(end.status, 0, end.output);
    assert.deepEqual(await p.downloads(), ['SCREEN01.PNG']);
    const shot = readIndexedPng(fs.readFileSync(path.join(p.dir, 'SCREEN01.PNG')));
    assert.equal(shot.width, 720);
    assert.deepEqual(shot.palette.slice(0, 2), [[0, 0, 0], [255, 255, 255]], 'the tint is the window\'s only');
    await p.close();
  });
});

describe('the utilities', () => {
  test('Glyphgrab captures from an uploaded screen file; its font file is the native one', async () => {
    const screen = screenFile();
    const script = 'key 4\nkey 4\nkey 8\nclick left 40 5\nclick left 100 40\nkey Q\n';
    const native = freshDir('native');
    fs.copyFileSync(screen, path.join(native, 'SHOT.PNG'));
    assert.equal(runNative('glyphgrab', ['SHOT.PNG', 'FONT.FON'], script, native).status, 0);

    server.extra = freshDir('served');
    fs.writeFileSync(path.join(server.extra, 'grab.txt'), script);
    const p = await openPage(browser);
    // Without arguments the page asks for the screen file, and the font file is FONT.FON.
    await p.page.goto(`${server.base}?program=glyphgrab&script=grab.txt&fast=1`);
    const input = await p.page.waitForSelector('#screenfile', { visible: true });
    const shot = path.join(freshDir('upload'), 'SHOT.PNG');
    fs.copyFileSync(screen, shot);
    await input.uploadFile(shot);
    const end = await exitOf(p.page);
    assert.equal(end.status, 0, end.output);
    assert.equal(end.line, 'Glyphgrab ended (status 0)');
    assert.deepEqual(await p.downloads(), ['FONT.FON']);
    assert.ok(bytes(path.join(p.dir, 'FONT.FON')).equals(bytes(path.join(native, 'FONT.FON'))));
    await p.close();
  });

  test('the speaker: a capture beeps 800 Hz through Web Audio once the person has clicked', async () => {
    const screen = screenFile();
    server.extra = freshDir('served');
    fs.copyFileSync(screen, path.join(server.extra, 'SCREEN.PNG'));
    const p = await openPage(browser);
    const page = p.page;
    await page.evaluateOnNewDocument(() => {
      window.tones = [];
      const set = AudioParam.prototype.setValueAtTime;
      AudioParam.prototype.setValueAtTime = function (value, at) {
        window.tones.push(value);
        return set.call(this, value, at);
      };
    });
    await page.goto(`${server.base}?program=tilegrab&arg=SCREEN.PNG&arg=T&arg=20&arg=20`);
    await page.waitForSelector('#status[data-running]');
    await new Promise((r) => setTimeout(r, 500));
    const at = await pagePoint(page, 100, 100);
    await page.mouse.move(at.x, at.y);
    await new Promise((r) => setTimeout(r, 200));
    await page.mouse.down();
    await new Promise((r) => setTimeout(r, 100));
    await page.mouse.up();
    await page.waitForFunction(() => window.tones.includes(800), { timeout: 5000 });
    const running = await page.evaluate(() => document.getElementById('status').hasAttribute('data-running'));
    assert.ok(running, 'one capture of 32 does not end the run');
    await p.close();
  });

  // Beeps of a replay, with no gesture at all: each comes from an audio context of its own,
  // closed once silent; Voxora, which never sounds, makes none.
  test('the speaker: every beep of a replay is heard, its audio closed after 2 s of silence', async () => {
    server.extra = freshDir('served');
    fs.copyFileSync(screenFile(), path.join(server.extra, 'SCREEN.PNG'));
    fs.writeFileSync(path.join(server.extra, 'beeps.txt'),
                     'wait 1000\nclick left 100 100\nwait 3000\nclick left 200 100\nwait 3000\n');
    const p = await openPage(browser);
    const page = p.page;
    await page.evaluateOnNewDocument(soundProbe, false);
    await page.goto(`${server.base}?program=tilegrab&arg=SCREEN.PNG&arg=T&arg=20&arg=20&script=beeps.txt`);
    for (const beep of [0, 1]) {
      await page.waitForFunction((i) => window.sound.heard[i], { timeout: 10000 }, beep);
      await page.waitForFunction((i) => window.sound.contexts[i].state === 'closed', { timeout: 5000 }, beep);
    }
    assert.equal(await page.evaluate(() => window.sound.contexts.length), 2);
    assert.deepEqual(p.errors, []);
    await p.close();

    const v = await openPage(browser);
    await v.page.evaluateOnNewDocument(soundProbe, false);
    await v.page.goto(server.base);
    await v.page.waitForSelector('#status[data-running]');
    await v.page.keyboard.press('Enter');
    await new Promise((r) => setTimeout(r, 500));
    await v.page.mouse.click(900, 740);  // on the page's bar
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await v.page.evaluate(() => window.sound.contexts.length), 0);
    assert.deepEqual(v.errors, []);
    await v.close();
  });

  // In a browser that starts audio only in a person's gesture, a beep held back is let go by
  // the next key or press; once the browser has held back audio made after one, the audio is
  // kept (suspended) when silent, so that the program's next beep, long after any gesture,
  // is heard.
  test('the speaker: where audio waits for a gesture, a later beep of the program is heard', async () => {
    server.extra = freshDir('served');
    fs.copyFileSync(screenFile(), path.join(server.extra, 'SCREEN.PNG'));
    fs.writeFileSync(path.join(server.extra, 'beeps.txt'), 'wait 1000\nclick left 100 100\nwait 6000\n' +
                     'click left 200 100\nwait 6000\nclick left 300 100\nwait 3000\n');
    const p = await openPage(browser);
    const page = p.page;
    await page.evaluateOnNewDocument(soundProbe, true);
    await page.goto(`${server.base}?program=tilegrab&arg=SCREEN.PNG&arg=T&arg=20&arg=20&script=beeps.txt`);
    const state = () => page.evaluate(() => ({ states: window.sound.contexts.map((c) => c.state),
                                               heard: window.sound.contexts.map((c, i) => !!window.sound.heard[i]) }));
    // A press on the page's bar, once the beep is over.
    const press = async () => {
      await new Promise((r) => setTimeout(r, 300));
      const at = await page.evaluate(() => {
        const r = document.getElementById('output').getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
      await page.mouse.click(at.x, at.y);
    };
    // The first beep, before any gesture: held, then let go by a press, closed once silent.
    await page.waitForFunction(() => window.sound.contexts.length === 1, { timeout: 10000 });
    assert.deepEqual(await state(), { states: ['suspended'], heard: [false] });
    await press();
    await page.waitForFunction(() => window.sound.contexts[0].state === 'closed', { timeout: 5000 });
    // The second, after one: held too, let go by the next press, and from then on kept.
    await page.waitForFunction(() => window.sound.contexts.length === 2, { timeout: 10000 });
    assert.deepEqual(await state(), { states: ['closed', 'suspended'], heard: [false, false] });
    await press();
    await page.waitForFunction(() => window.sound.contexts[1].state === 'running', { timeout: 2000 });
    await page.waitForFunction(() => window.sound.contexts[1].state === 'suspended', { timeout: 5000 });
    // The third, six seconds after the last press, through the kept audio.
    await page.waitForFunction(() => window.sound.heard[1], { timeout: 10000 });
    assert.deepEqual(await state(), { states: ['closed', 'running'], heard: [false, true] });
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  test("Tilegrab's .PIC and .DEF from a served screen file are the native ones", async () => {
    const screen = screenFile();
    let script = '';
    for (let n = 1; n <= 32; ++n) script += `click left ${13 * n} ${5 * n}\n`;
    const native = freshDir('native');
    fs.copyFileSync(screen, path.join(native, 'SCREEN.PNG'));
    assert.equal(runNative('tilegrab', ['SCREEN.PNG', 'TILES', '50', '40'], script, native).status, 0);

    server.extra = freshDir('served');
    fs.copyFileSync(screen, path.join(server.extra, 'SCREEN.PNG'));
    fs.writeFileSync(path.join(server.extra, 'tiles.txt'), script);
    const p = await openPage(browser);
    await p.page.goto(`${server.base}?program=tilegrab&arg=SCREEN.PNG&arg=TILES&arg=50&arg=40&script=tiles.txt&fast=1`);
    const end = await exitOf(p.page);
    assert.equal(end.status, 0, end.output);
    assert.deepEqual((await p.downloads()).sort(), ['TILES.DEF', 'TILES.PIC']);
    for (const f of ['TILES.PIC', 'TILES.DEF']) {
      assert.ok(bytes(path.join(p.dir, f)).equals(bytes(path.join(native, f))), f);
    }
    await p.close();
  });

  // A file written outside the program's folder comes down too, under its own name; one whose
  // folder is missing fails as natively, with the program's line.
  test('every file written anywhere comes down under its name, or fails as natively', async () => {
    const screen = screenFile();
    const grab = 'key 4\nkey 4\nkey 8\nclick left 40 5\nclick left 100 40\nkey Q\n';
    let tiles = '';
    for (let n = 1; n <= 32; ++n) tiles += `click left ${13 * n} ${5 * n}\n`;
    const native = freshDir('native');
    fs.copyFileSync(screen, path.join(native, 'SCREEN.PNG'));
    copyFonts(native);
    assert.equal(runNative('glyphgrab', ['SCREEN.PNG', 'FONT.FON'], grab, native).status, 0);
    assert.equal(runNative('tilegrab', ['SCREEN.PNG', 'TILES', '20', '10'], tiles, native).status, 0);
    assert.equal(runNative('voxora', [], 'key Enter\nsnapshot shot.png\n', native).status, 3);

    server.extra = freshDir('served');
    fs.copyFileSync(screen, path.join(server.extra, 'SCREEN.PNG'));
    fs.writeFileSync(path.join(server.extra, 'grab.txt'), grab);
    fs.writeFileSync(path.join(server.extra, 'tiles.txt'), tiles);
    const run = async (query) => {
      const p = await openPage(browser);
      await p.page.goto(`${server.base}?${query}&fast=1`);
      const end = await exitOf(p.page);
      const names = (await p.downloads()).sort();
      const got = Object.fromEntries(names.map((n) => [n, bytes(path.join(p.dir, n))]));
      await p.close();
      return { end, names, got };
    };
    const arg = (a) => `arg=${encodeURIComponent(a)}`;
    for (const target of ['../FONT.FON', '/tmp/FONT.FON', '/FONT.FON', '/home/web_user/FONT.FON']) {
      const r = await run(`program=glyphgrab&${arg('SCREEN.PNG')}&${arg(target)}&script=grab.txt`);
      assert.equal(r.end.status, 0, target + ': ' + r.end.output);
      assert.deepEqual(r.names, ['FONT.FON'], target);
      assert.ok(r.got['FONT.FON'].equals(bytes(path.join(native, 'FONT.FON'))), target);
    }
    for (const target of ['../TILES', '/tmp/TILES']) {
      const r = await run(`program=tilegrab&${arg('SCREEN.PNG')}&${arg(target)}&arg=20&arg=10&script=tiles.txt`);
      assert.equal(r.end.status, 0, target + ': ' + r.end.output);
      assert.deepEqual(r.names, ['TILES.DEF', 'TILES.PIC'], target);
      for (const f of r.names) assert.ok(r.got[f].equals(bytes(path.join(native, f))), target + ' ' + f);
    }
    const shots = ['../shot.png', '/tmp/shot.png', '/home/web_user/shot.png'];
    fs.writeFileSync(path.join(server.extra, 'shots.txt'),
                     'key Enter\n' + shots.map((f) => `snapshot ${f}\n`).join('') + 'key Alt+Q\nkey Enter\n');
    const r = await run('script=shots.txt');
    assert.equal(r.end.status, 0, r.end.output);
    assert.deepEqual(r.names, ['shot.png', 'shot.png', 'shot.png']);
    assert.ok(r.got['shot.png'].equals(bytes(path.join(native, 'shot.png'))));
    // The folder that is not there: the native failure, no download.
    for (const [query, status, line] of [
      [`program=glyphgrab&${arg('SCREEN.PNG')}&${arg('sub/FONT.FON')}&script=grab.txt`, 1, 'Fatal Error'],
      [`program=tilegrab&${arg('SCREEN.PNG')}&${arg('/tmp/sub/TILES')}&arg=20&arg=10&script=tiles.txt`, 1, 'Fatal error'],
    ]) {
      const failed = await run(query);
      assert.equal(failed.end.status, status, query);
      assert.ok(failed.end.output.split('\n').includes(line), failed.end.output);
      assert.deepEqual(failed.names, [], query);
    }
    fs.writeFileSync(path.join(server.extra, 'nofolder.txt'), 'key Enter\nsnapshot /tmp/sub/shot.png\n');
    const failed = await run('script=nofolder.txt');
    assert.equal(failed.end.status, 74, failed.end.output);
    assert.ok(failed.end.output.includes('Voxora: cannot write the snapshot /tmp/sub/shot.png'), failed.end.output);
    assert.deepEqual(failed.names, []);
  });
});
