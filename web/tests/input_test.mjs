// The person's input in the page: clicks and taps of no length, long presses, the touch
// controls and the on-screen keyboard at a phone's size, the pointer kept to the canvas, and the
// page used by keyboard alone. Each compared with the native headless run of the same input.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { canvasPixels, cell, differences, drawn, freshDir, nativeVoxora, openPage, pagePoint,
         quitByKeys, readIndexedPng, startSiteAndBrowser, stopSiteAndBrowser, title } from './harness.mjs';

// Voxora on display 3: the menu bar's titles and buttons of its boxes.
const PLUS = title(29), GOTO = title(35), DISPLAY = title(41), PRINT = title(50);
const ABOUT_CONTINUE = [320, 234], WAIT_CONTINUE = [319, 327], GOTO_FIELD = [230, 150];
// Rounds of the repeated tests; more with INPUT_ROUNDS (20 show them steady).
const ROUNDS = Number(process.env.INPUT_ROUNDS || 2);

let server, browser;
before(async () => ({ server, browser } = await startSiteAndBrowser()));
after(() => stopSiteAndBrowser(server, browser));

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The native snapshot of `script`, with the pointer resting where it ends.
function nativeScreen(script) {
  const dir = nativeVoxora(script + 'snapshot END.PNG\n', 'native');
  return { dir, png: fs.readFileSync(path.join(dir, 'END.PNG')) };
}

// Waits until the canvas shows the picture of `png` (colour numbers with their palette).
async function shows(page, png, what) {
  const picture = readIndexedPng(png);
  let wrong = -1;
  for (let i = 0; i < 100 && wrong !== 0; ++i) {
    if (i > 0) await pause(100);
    wrong = differences(await canvasPixels(page), picture);
  }
  assert.equal(wrong, 0, `${what}: canvas pixels that differ from the native run`);
}

// Voxora started in a new page, with nothing extra served.
async function startedPage() {
  server.extra = freshDir('served');
  const p = await openPage(browser);
  await p.page.goto(server.base);
  await started(p.page);
  return p;
}

async function started(page) {
  await page.waitForSelector('#status[data-running]');
  // The about box is up once the canvas shows more than black.
  await drawn(page);
}

// The program's pointer as the page draws it, in screen pixels; null when none is drawn.
function pointerShown(page) {
  return page.evaluate(() => {
    const p = document.getElementById('pointer');
    if (getComputedStyle(p).display === 'none') return null;
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect(), q = p.getBoundingClientRect();
    return [Math.round((q.left - r.left) * c.width / r.width), Math.round((q.top - r.top) * c.height / r.height)];
  });
}

async function tapAt(page, [x, y]) {
  const at = await pagePoint(page, x, y);
  await page.touchscreen.tap(at.x, at.y);
  await pause(150);
}

async function longPress(page, [x, y]) {
  const at = await pagePoint(page, x, y);
  await page.touchscreen.touchStart(at.x, at.y);
  await pause(800);
  await page.touchscreen.touchEnd();
  await pause(150);
}

// A press and its release in one go: nothing between them.
async function instantClick(page, [x, y], button) {
  const at = await pagePoint(page, x, y);
  await page.mouse.move(at.x, at.y);
  await pause(60);
  page.mouse.down({ button });
  await page.mouse.up({ button });
  await pause(60);
}

describe('clicks of any length', () => {
  // Five mouse clicks and five taps of no length on "+", clicks of no length and a long press
  // on the grid: every one is seen, as in the native run.
  const script = 'key Enter\n' + `click left ${PLUS.join(' ')}\n`.repeat(10) +
    [cell(1, 1), cell(2, 1)].map((c) => `click right ${c.join(' ')}\n`).join('') +
    `click right ${cell(3, 3).join(' ')}\n`;
  test(`are all seen: ${ROUNDS} rounds of mouse clicks, taps and a long press`, async () => {
    const native = nativeScreen(script);
    server.extra = freshDir('served');
    for (let round = 0; round < ROUNDS; ++round) {
      const p = await openPage(browser);
      const page = p.page;
      await page.setViewport({ width: 1024, height: 768, hasTouch: true });
      await page.goto(server.base);
      await started(page);
      await page.keyboard.press('Enter');
      await pause(200);
      for (let i = 0; i < 5; ++i) await instantClick(page, PLUS, 'left');
      for (let i = 0; i < 5; ++i) await tapAt(page, PLUS);
      await instantClick(page, cell(1, 1), 'right');
      await instantClick(page, cell(2, 1), 'right');
      await longPress(page, cell(3, 3));
      await shows(page, native.png, `round ${round}`);
      assert.deepEqual(p.errors, []);
      await p.close();
    }
  });
});

describe('a phone', () => {
  test('three cells on two layers, Goto typed on the on-screen keyboard, Display and Print, by touch alone', async () => {
    const c = (xy) => xy.join(' ');
    const script = `click left ${c(ABOUT_CONTINUE)}\nclick right ${c(cell(5, 5))}\nclick right ${c(cell(6, 5))}\n` +
      `click left ${c(PLUS)}\nclick right ${c(cell(5, 6))}\nclick left ${c(GOTO)}\nclick left ${c(GOTO_FIELD)}\n` +
      `type 7\nkey Enter\nclick left ${c(DISPLAY)}\nclick left ${c(WAIT_CONTINUE)}\nclick left ${c(PRINT)}\n`;
    const native = nativeScreen(script);
    server.extra = freshDir('served');
    for (const [width, height] of [[390, 844], [844, 390]]) {
      const p = await openPage(browser);
      const page = p.page;
      await page.setViewport({ width, height, hasTouch: true, isMobile: true });
      await page.goto(server.base);
      await started(page);
      // The picture takes the screen's whole width (portrait) or height (landscape), and the
      // touch controls are on the screen beside it.
      const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const b = (id) => {
          const q = document.getElementById(id).getBoundingClientRect();
          return { width: q.width, height: q.height, right: q.right, bottom: q.bottom };
        };
        return { w: r.width, h: r.height, touch: b('touchbutton'), keys: b('keyboard'),
                 label: document.getElementById('touchbutton').textContent };
      });
      if (width < height) assert.ok(box.w >= width - 1, `portrait: ${box.w} x ${box.h}`);
      else assert.ok(box.h >= height - 1, `landscape: ${box.w} x ${box.h}`);
      for (const b of [box.touch, box.keys]) {
        assert.ok(b.width >= 40 && b.height >= 40 && b.right <= width && b.bottom <= height, JSON.stringify(b));
      }
      assert.equal(box.label, 'Touch: left');

      await tapAt(page, ABOUT_CONTINUE);
      await longPress(page, cell(5, 5));  // a long press is the right button
      await page.tap('#touchbutton');
      assert.equal(await page.$eval('#touchbutton', (b) => b.textContent), 'Touch: right');
      await tapAt(page, cell(6, 5));
      await page.tap('#touchbutton');
      await tapAt(page, PLUS);
      await longPress(page, cell(5, 6));
      await tapAt(page, GOTO);
      await tapAt(page, GOTO_FIELD);
      await page.tap('#keyboard');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
      await page.keyboard.sendCharacter('7');  // as an on-screen keyboard types: text, no key
      await pause(150);
      await page.keyboard.press('Enter');
      await pause(300);
      await tapAt(page, DISPLAY);
      await pause(500);
      await tapAt(page, WAIT_CONTINUE);
      await tapAt(page, PRINT);
      await shows(page, native.png, `${width} x ${height}`);
      await page.tap('#record');
      await page.waitForSelector('#status[data-link]');  // the recording control stays
      await pause(500);  // downloads go one at a time
      assert.deepEqual((await p.downloads()).sort(), ['PAGE0001.PNG', 'session.txt']);
      assert.ok(fs.readFileSync(path.join(p.dir, 'PAGE0001.PNG')).equals(
        fs.readFileSync(path.join(native.dir, 'PAGE0001.PNG'))), 'the printed page');
      // What the touches gave the program, recorded, replays natively to the same screen.
      const recorded = fs.readFileSync(path.join(p.dir, 'session.txt'), 'utf8');
      const replay = nativeScreen(recorded);
      assert.ok(replay.png.equals(native.png), 'the recorded session:\n' + recorded);
      assert.deepEqual(p.errors, []);
      await p.close();
    }
  });
});

describe('the pointer', () => {
  test('moves only with the canvas, stays on its edge in a drag that leaves it, and goes when the program ends', async () => {
    const p = await startedPage();
    const page = p.page;
    await page.keyboard.press('Enter');
    await pause(200);
    const at = await pagePoint(page, 300, 200);
    await page.mouse.move(at.x, at.y);
    await pause(200);
    assert.deepEqual(await pointerShown(page), [300, 200]);
    // Presses and moves elsewhere on the page change nothing the program sees.
    const line = await page.$eval('#line', (e) => { const r = e.getBoundingClientRect(); return [r.left + 5, r.top + 5]; });
    await page.mouse.move(line[0], line[1]);
    await page.mouse.down();
    await page.mouse.move(at.x, at.y);
    await page.mouse.up();
    await page.mouse.click(line[0], line[1]);
    await pause(300);
    assert.deepEqual(await pointerShown(page), [300, 200]);
    // A drag that begins on the canvas is followed past its edge, kept on it, until release.
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await pause(100);
    const below = await pagePoint(page, 700, 500);  // right of and below the canvas
    await page.mouse.move(below.x, below.y, { steps: 5 });
    await pause(200);
    assert.deepEqual(await pointerShown(page), [639, 349]);
    await page.mouse.up();
    await page.mouse.move(line[0], line[1]);
    await pause(200);
    assert.deepEqual(await pointerShown(page), [639, 349]);
    // Quit: no pointer stays on the black canvas.
    const end = await quitByKeys(page);
    assert.equal(end.status, 0, end.output);
    assert.equal(await pointerShown(page), null);
    await p.close();
  });
});

describe('the keyboard alone', () => {
  test('reaches the record control and Start again; F6 goes between program and page; no key reaches the browser', async () => {
    const p = await startedPage();
    const page = p.page;
    const focused = () => page.evaluate(() => document.activeElement.id);
    assert.equal(await focused(), 'screen');
    const canvas = await page.$eval('#screen', (c) => [c.getAttribute('role'), c.getAttribute('aria-label')]);
    assert.equal(canvas[0], 'application');
    assert.match(canvas[1], /^Voxora is running.*F6/);
    // Keys the program has no use for stay with it: F5 does not reload, F1 opens no help.
    await page.evaluate(() => { window.stayed = true; });
    for (const key of ['F5', 'F1', 'F3', 'F7']) await page.keyboard.press(key);
    await pause(500);
    assert.equal(await page.evaluate(() => window.stayed), true, 'the page was reloaded');
    // Tab is the program's; F6 leaves it for the page's controls and comes back.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'screen');
    await page.keyboard.press('Enter');  // the about box goes
    await pause(200);
    await page.keyboard.press('F6');
    assert.notEqual(await focused(), 'screen');
    for (let i = 0; i < 10 && await focused() !== 'record'; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(), 'record');
    await page.keyboard.press('Enter');
    await pause(300);
    assert.deepEqual(await p.downloads(), ['session.txt']);
    await page.keyboard.press('F6');
    assert.equal(await focused(), 'screen');
    const end = await quitByKeys(page);
    assert.equal(end.status, 0, end.output);
    // The record control stays after the end (the focus key goes back to it); Start again
    // comes before it on the page.
    await page.keyboard.press('F6');
    assert.equal(await focused(), 'record');
    await page.keyboard.down('Shift');
    for (let i = 0; i < 10 && await focused() !== 'again'; ++i) await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(), 'again');
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    await started(page);
    assert.equal(await page.evaluate(() => window.stayed), undefined, 'Start again began afresh');
    await p.close();
  });

  test('leaving the page asks first once the program has had input, not before and not after a download', async () => {
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    const asked = [];
    page.on('dialog', async (d) => { asked.push(d.type()); await d.accept(); });
    await page.goto(server.base);
    await started(page);
    const leave = async () => {
      await page.evaluate(() => { window.stayed = true; });
      await page.reload().catch(() => {});
      await started(page);
    };
    await leave();
    assert.deepEqual(asked, [], 'no input given, nothing to lose');
    await page.keyboard.press('Enter');
    await pause(200);
    await leave();
    assert.deepEqual(asked, ['beforeunload']);
    await page.keyboard.press('Enter');
    await pause(200);
    await page.click('#record');
    await p.downloads();
    await leave();
    assert.deepEqual(asked, ['beforeunload'], 'everything was in the download');
    await p.close();
  });
});
