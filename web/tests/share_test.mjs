// Sharing sessions in the page: the recording control, #script= links, replays that hand the
// program over, script= paths, the gallery's links and bad program names; each run compared
// with the native headless run of the same script.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { EXIT, cell, copyFonts, drawn, exitOf, freshDir, openPage, pagePoint, readIndexedPng,
         refusesScript, runNative, screenFile, site, startSiteAndBrowser, stopSiteAndBrowser, title } from './harness.mjs';

const QUIT = 2, NEXT = 15, PLUS = 29, DISPLAY = 41, PRINT = 50;
const pause = (ms = 300) => new Promise((r) => setTimeout(r, ms));

let server, browser;
before(async () => ({ server, browser } = await startSiteAndBrowser()));
after(() => stopSiteAndBrowser(server, browser));

function linkValue(script) {
  return zlib.deflateRawSync(Buffer.from(script)).toString('base64url');
}

async function clickAt(page, button, [x, y]) {
  const at = await pagePoint(page, x, y);
  await page.mouse.move(at.x, at.y);
  await pause(150);
  await page.mouse.down({ button });
  await pause(150);
  await page.mouse.up({ button });
  await pause(250);
}

async function key(page, name, alt = false) {
  if (alt) await page.keyboard.down('Alt');
  await page.keyboard.press(name);
  if (alt) await page.keyboard.up('Alt');
  await pause();
}

// The recording control pressed: the session file comes down and the link is shown.
async function saveSession(p, count) {
  await p.page.evaluate(() => { delete document.getElementById('status').dataset.link; });
  await p.page.click('#record');
  await p.page.waitForSelector('#status[data-link]');
  const link = await p.page.evaluate(() => document.getElementById('status').dataset.link);
  const shown = await p.page.evaluate(() => ({ link: document.getElementById('sharedlink').value,
                                              length: document.getElementById('sharedlength').textContent }));
  assert.equal(shown.link, link);
  assert.ok(shown.length.startsWith(`${link.length} characters`), shown.length);
  let names = [];
  for (let i = 0; i < 50; ++i) {
    names = await p.downloads();
    if (names.filter((n) => n === 'session.txt').length >= count) break;
    await pause(100);
  }
  assert.equal(names.filter((n) => n === 'session.txt').length, count, names.join(' '));
  // A download of an existing name gets a new one in the folder; the newest is this one.
  const files = fs.readdirSync(p.dir).filter((f) => f.startsWith('session'))
    .map((f) => path.join(p.dir, f)).sort((a, b) => fs.statSync(a).mtimeMs - fs.statSync(b).mtimeMs);
  return { link, script: fs.readFileSync(files[files.length - 1], 'utf8') };
}

// The native headless run of `script` in a folder of its own, fonts beside it: what it wrote.
function nativeRun(script, status) {
  const dir = freshDir('native');
  copyFonts(dir);
  const ran = runNative('voxora', [], script, dir);
  assert.equal(ran.status, status, ran.err);
  const written = fs.readdirSync(dir).filter((f) => !f.endsWith('.FON')).sort();
  return { dir, written };
}

function sameFiles(dirA, dirB, names) {
  for (const f of names) {
    assert.ok(fs.readFileSync(path.join(dirA, f)).equals(fs.readFileSync(path.join(dirB, f))), f);
  }
}

// The names of the page's downloads once `count` of them are complete.
async function downloadsOf(p, count) {
  for (let i = 0; i < 100 && (await p.downloads()).length < count; ++i) await pause(100);
  return (await p.downloads()).sort();
}

// Opens `url` and waits for its replay to hand the program over.
async function replayed(url) {
  const p = await openPage(browser);
  await p.page.goto(url);
  await p.page.waitForSelector('#status[data-replay="ended"]', { timeout: 60000 });
  return p;
}

// The page printed by session `p` against the native run of its `script`; then `p` closed and its
// `link` replayed to the same print. The replay's page.
async function printsAsNativeAndReplayed(p, script, link) {
  const native = nativeRun(script, EXIT.ScriptUsedUp);
  assert.deepEqual(native.written, ['PAGE0001.PNG']);
  sameFiles(p.dir, native.dir, ['PAGE0001.PNG']);
  await p.close();

  const again = await replayed(link);
  assert.deepEqual(await downloadsOf(again, 1), ['PAGE0001.PNG']);
  sameFiles(again.dir, native.dir, ['PAGE0001.PNG']);
  return again;
}

describe('a session as one link', () => {
  test('a live session (two layers, Next, Display, Print) replays from its link as the native run of its script', async () => {
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(server.base);
    await drawn(page, { timeout: 20000 });
    const recordShown = await page.evaluate(() => !document.getElementById('record').hidden);
    assert.ok(recordShown, 'the recording control is there from the start');
    await key(page, 'Enter');
    await clickAt(page, 'right', cell(5, 5));
    await clickAt(page, 'right', cell(6, 5));
    await clickAt(page, 'left', title(PLUS));
    await clickAt(page, 'right', cell(5, 6));
    await clickAt(page, 'right', cell(6, 6));
    await clickAt(page, 'right', cell(7, 6));
    await clickAt(page, 'left', title(NEXT));
    await clickAt(page, 'left', title(DISPLAY));
    await key(page, 'Enter');
    await clickAt(page, 'left', title(PRINT));
    await pause(500);
    const { link, script } = await saveSession(p, 1);
    assert.deepEqual((await p.downloads()).sort(), ['PAGE0001.PNG', 'session.txt']);
    // The first line names the program and its settings, not a path.
    assert.equal(script.split('\n')[0], '# Voxora session, no arguments');
    assert.ok(!script.includes('/web/'), script);
    assert.ok(link.startsWith(server.base + '#script='), link);

    const again = await printsAsNativeAndReplayed(p, script, link);
    const line = await again.page.evaluate(() => document.getElementById('line').textContent);
    assert.equal(line, 'The replay has finished: Voxora is yours');
    assert.deepEqual(again.errors, []);
    await again.close();
  });

  test("a replay is the script's alone: the viewer's clicks and keys during it change nothing", async () => {
    const script = 'key Enter\n' + `click right ${cell(5, 5).join(' ')}\n` + `click left ${title(PLUS).join(' ')}\n` +
      `click right ${cell(6, 6).join(' ')}\nwait 1500\nsnapshot LAYER.PNG\n` + `click left ${title(DISPLAY).join(' ')}\n` +
      'wait 1500\nsnapshot DISPLAY.PNG\nkey Enter\n' + `click left ${title(PRINT).join(' ')}\nsnapshot END.PNG\n`;
    const native = nativeRun(script, EXIT.ScriptUsedUp);
    assert.deepEqual(native.written, ['DISPLAY.PNG', 'END.PNG', 'LAYER.PNG', 'PAGE0001.PNG']);
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(server.base + '#script=' + linkValue(script));
    await page.waitForSelector('#status[data-replay="running"]');
    const shown = await page.evaluate(() => ({ line: document.getElementById('line').textContent,
                                              takeOver: !document.getElementById('takeover').hidden }));
    assert.match(shown.line, /^A replay runs/);
    assert.ok(shown.takeOver, 'the status offers to take over');
    await drawn(page, { timeout: 20000 });
    // A right click on a cell, Quit by its keys, typing: none of it reaches the program.
    await clickAt(page, 'right', cell(9, 9));
    await clickAt(page, 'right', cell(10, 3));
    await key(page, 'q', true);
    await key(page, 'Enter');
    await page.keyboard.type('xyz');
    await clickAt(page, 'left', title(QUIT));
    await page.waitForSelector('#status[data-replay="ended"]', { timeout: 60000 });
    assert.deepEqual(await downloadsOf(p, native.written.length), native.written);
    sameFiles(p.dir, native.dir, native.written);
    const running = await page.evaluate(() => document.getElementById('status').hasAttribute('data-running'));
    assert.ok(running, 'the program runs on, the person\'s now');
    await p.close();
  });

  test('taken over halfway, then acted on live: the recording\'s link replays the whole', async () => {
    // The replay's second half comes only after a minute: the person takes over before.
    const script = 'key Enter\n' + `click right ${cell(4, 4).join(' ')}\n` + `click right ${cell(5, 4).join(' ')}\n` +
      'wait 60000\n' + `click right ${cell(12, 12).join(' ')}\n`;
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(server.base + '?display=3#script=' + linkValue(script));
    await page.waitForSelector('#status[data-replay="running"]');
    await drawn(page, { timeout: 20000 });
    await pause(1500);
    await page.click('#takeover');
    await page.waitForSelector('#status[data-replay="taken"]');
    const line = await page.evaluate(() => document.getElementById('line').textContent);
    assert.equal(line, 'You took over: Voxora is yours');
    await clickAt(page, 'right', cell(6, 4));
    await clickAt(page, 'left', title(NEXT));
    await clickAt(page, 'left', title(PRINT));
    await pause(500);
    const { link, script: recorded } = await saveSession(p, 1);
    assert.equal(recorded.split('\n')[0], '# Voxora session, display=3, no arguments');
    assert.ok(link.startsWith(server.base + '?display=3#script='), link);
    // The replayed part and the person's both, not the part never replayed.
    assert.ok(recorded.includes(`move ${cell(4, 4).join(' ')}`), recorded);
    assert.ok(recorded.includes(`move ${cell(6, 4).join(' ')}`), recorded);
    assert.ok(!recorded.includes(`move ${cell(12, 12).join(' ')}`), recorded);
    const again = await printsAsNativeAndReplayed(p, recorded, link);
    await again.close();
  });

  test('after Quit the recording is still there, as often as asked, and replays to the same end', async () => {
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(server.base);
    await drawn(page, { timeout: 20000 });
    await key(page, 'Enter');
    await clickAt(page, 'right', cell(8, 8));
    const first = await saveSession(p, 1);
    await clickAt(page, 'left', title(QUIT));
    const end = await exitOf(page);
    assert.equal(end.status, 0, end.output);
    const second = await saveSession(p, 2);
    const third = await saveSession(p, 3);
    assert.equal(second.script, third.script);
    // The first recording's commands, its closing wait aside, begin the later one.
    const commands = (text) => text.split('\n').filter((l) => l && !l.startsWith('#'));
    const before = commands(first.script).filter((l, i, all) => !(i === all.length - 1 && l.startsWith('wait')));
    assert.deepEqual(commands(second.script).slice(0, before.length), before);
    assert.ok(second.script.includes(`move ${title(QUIT).join(' ')}`), second.script);
    const native = nativeRun(second.script, 0);
    assert.deepEqual(native.written, []);
    await p.close();
    const again = await openPage(browser);
    await again.page.goto(second.link);
    const replayEnd = await exitOf(again.page);
    assert.equal(replayEnd.status, 0, replayEnd.output);
    await again.close();
  });

  test('a link that cannot be decoded, or carries too much, ends with 64 and its line', async () => {
    const bomb = zlib.deflateRawSync(Buffer.alloc(65 << 20, 0x20)).toString('base64url');
    const rows = [
      ['#script=!!!', 'Voxora: #script=: the link carries no script that can be read'],
      ['#script=' + Buffer.from('no deflate here').toString('base64url'), 'Voxora: #script=: the link carries no script that can be read'],
      ['#script=', 'Voxora: #script=: the link carries no script that can be read'],
      ['#script=' + bomb, 'Voxora: #script=: the link carries no script that can be read'],
      ['#script=' + linkValue('key Enter\nbounce 3\n'), "Voxora: PC_SCRIPT #script= line 2: unknown command 'bounce'"],
    ];
    server.extra = freshDir('served');
    for (const [hash, line] of rows) {
      const p = await openPage(browser);
      await p.page.goto(server.base + hash);
      const end = await exitOf(p.page);
      assert.equal(end.status, EXIT.BadSetting, hash.slice(0, 40));
      assert.ok(end.output.split('\n').includes(line), end.output);
      await p.close();
    }
  });
});

describe('script= paths', () => {
  test('a path inside the site is replayed, one leading out of it or to another origin is refused', async () => {
    server.extra = freshDir('served');
    fs.mkdirSync(path.join(server.extra, 'sub', 'deeper'), { recursive: true });
    const quit = 'key Enter\nkey Alt+Q\nkey Enter\n';
    for (const f of ['x.txt', 'sub/x.txt', 'sub/deeper/x.txt']) fs.writeFileSync(path.join(server.extra, f), quit);
    for (const name of ['sub/x.txt', 'sub/deeper/../x.txt', './sub/deeper/x.txt']) {
      const p = await openPage(browser);
      await p.page.goto(`${server.base}?script=${encodeURIComponent(name)}&fast=1`);
      const end = await exitOf(p.page);
      assert.equal(end.status, 0, `${name}: ${end.output}`);
      await p.close();
    }
    for (const name of ['../x.txt', 'sub/../../x.txt', '//127.0.0.1/x.txt', `${server.base}x.txt`, '/x.txt',
                        'javascript:alert(1)', 'sub\\x.txt', '%2e%2e/x.txt', 'sub/']) {
      await refusesScript(browser, server, name);
    }
  });
});

describe('the gallery', () => {
  test('every link replays to the picture beside it', async () => {
    server.extra = freshDir('served');
    const p = await openPage(browser);
    await p.page.goto(server.base + 'gallery.html');
    const figures = await p.page.evaluate(() => [...document.querySelectorAll('figure')].map((f) => ({
      picture: f.querySelector('img').getAttribute('src'),
      links: [...f.querySelectorAll('a.replay')].map((a) => a.href),
    })));
    await p.close();
    assert.deepEqual(figures.map((f) => f.picture).sort(),
                     ['gallery/glider.png', 'gallery/long_life.png', 'gallery/oscillator.png']);
    for (const figure of figures) {
      const picture = readIndexedPng(fs.readFileSync(path.join(site, figure.picture)));
      assert.equal(new Set(figure.links).size, 2, figure.links.join(' '));
      for (const link of new Set(figure.links)) {
        const r = await replayed(link);
        // The last command was Display: the picture is drawn once the program has gone on.
        await r.page.waitForFunction((expected) => {
          const c = document.getElementById('screen');
          const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          for (let i = 0; i < expected.pixels.length; ++i) {
            const rgb = expected.palette[expected.pixels[i]];
            if (d[4 * i] !== rgb[0] || d[4 * i + 1] !== rgb[1] || d[4 * i + 2] !== rgb[2]) return false;
          }
          return true;
        }, { timeout: 10000, polling: 200 }, { pixels: Array.from(picture.pixels), palette: picture.palette })
          .catch(() => assert.fail(`${link} does not replay to ${figure.picture}`));
        assert.deepEqual(r.errors, []);
        await r.close();
      }
    }
  });
});

describe('bad program names', () => {
  for (const name of ['constructor', '__proto__', 'nosuch', '', 'toString']) {
    test(`program=${name} ends with 64 and the line naming the three programs`, async () => {
      server.extra = freshDir('served');
      const p = await openPage(browser);
      await p.page.goto(`${server.base}?program=${name}`);
      const end = await exitOf(p.page, 10000);
      assert.equal(end.status, EXIT.BadSetting);
      assert.deepEqual(end.output.trim().split('\n'),
                       [`program must be 'voxora', 'glyphgrab' or 'tilegrab', not '${name}'`]);
      const picker = await p.page.evaluate(() => document.getElementById('picker').hidden);
      assert.ok(picker, 'no file picker');
      await p.close();
    });
  }
});

describe('files in and out of the utilities', () => {
  test("Tilegrab's output name and picture size are chosen before the start; the files are listed and offered again", async () => {
    const screen = screenFile();
    let script = '';
    for (let n = 1; n <= 32; ++n) script += `click left ${11 * n} ${6 * n}\n`;
    const native = freshDir('native');
    fs.copyFileSync(screen, path.join(native, 'SHOT.PNG'));
    assert.equal(runNative('tilegrab', ['SHOT.PNG', 'SHOTS', '40', '30'], script, native).status, 0);
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(`${server.base}?program=tilegrab&fast=1#script=${linkValue(script)}`);
    const input = await page.waitForSelector('#screenfile', { visible: true });
    const defaults = await page.evaluate(() => ['outname', 'picwidth', 'picheight'].map((id) => document.getElementById(id).value));
    assert.deepEqual(defaults, ['TILES', '32', '24']);
    // A name that is no plain file name is refused before the start.
    await page.$eval('#outname', (e) => { e.value = '../SHOTS'; });
    const shot = path.join(freshDir('upload'), 'SHOT.PNG');
    fs.copyFileSync(screen, shot);
    await input.uploadFile(shot);
    await pause(300);
    const refused = await page.evaluate(() => ({ note: document.getElementById('pickernote').textContent,
                                                picker: !document.getElementById('picker').hidden }));
    assert.deepEqual(refused, { note: 'The output name is letters, digits, _ - and . only', picker: true });
    await page.$eval('#outname', (e) => { e.value = 'SHOTS'; });
    await page.$eval('#picwidth', (e) => { e.value = '40'; });
    await page.$eval('#picheight', (e) => { e.value = '30'; });
    await input.uploadFile(shot);
    const end = await exitOf(page);
    assert.equal(end.status, 0, end.output);
    assert.deepEqual(await downloadsOf(p, 2), ['SHOTS.DEF', 'SHOTS.PIC']);
    sameFiles(p.dir, native, ['SHOTS.DEF', 'SHOTS.PIC']);
    const listed = await page.evaluate(() => [...document.querySelectorAll('#filelist li')].map((li) => li.textContent));
    assert.deepEqual(listed.sort(), ['SHOTS.DEF (10 bytes) Download again', 'SHOTS.PIC (29248 bytes) Download again']);
    await page.evaluate(() => [...document.querySelectorAll('#filelist li')]
      .find((li) => li.textContent.startsWith('SHOTS.PIC')).querySelector('button').click());
    assert.deepEqual(await downloadsOf(p, 3), ['SHOTS.DEF', 'SHOTS.PIC', 'SHOTS.PIC']);
    await p.close();
  });

  test('a screen file dropped onto the page starts Glyphgrab with the chosen font name', async () => {
    const screen = screenFile();
    const script = 'key 4\nkey 4\nkey 8\nclick left 40 5\nclick left 100 40\nkey Q\n';
    const native = freshDir('native');
    fs.copyFileSync(screen, path.join(native, 'SHOT.PNG'));
    assert.equal(runNative('glyphgrab', ['SHOT.PNG', 'MINE.FON'], script, native).status, 0);
    server.extra = freshDir('served');
    const p = await openPage(browser);
    const page = p.page;
    await page.goto(`${server.base}?program=glyphgrab&fast=1#script=${linkValue(script)}`);
    await page.waitForSelector('#screenfile', { visible: true });
    const sizeShown = await page.evaluate(() => !document.getElementById('picsize').hidden);
    assert.ok(!sizeShown, 'Glyphgrab has no picture size');
    await page.$eval('#outname', (e) => { e.value = 'MINE.FON'; });
    const bytes = [...fs.readFileSync(screen)];
    await page.evaluate((data) => {
      const drop = new DataTransfer();
      drop.items.add(new File([new Uint8Array(data)], 'SHOT.PNG', { type: 'image/png' }));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true }));
    }, bytes);
    const end = await exitOf(page);
    assert.equal(end.status, 0, end.output);
    assert.deepEqual(await downloadsOf(p, 1), ['MINE.FON']);
    sameFiles(p.dir, native, ['MINE.FON']);
    await p.close();
  });
});
