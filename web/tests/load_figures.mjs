// The loading figures for bench/web_figures.sh, from make serve's own server (web/serve.py):
// the bytes on the wire to start each program, and over a throttled link (1.6 Mbit/s, 400 ms)
// the time to the first picture (Voxora) or to the picker with the program loaded (the
// utilities).
import { spawn } from 'node:child_process';
import path from 'node:path';
import { openPage, site, startBrowser } from './harness.mjs';

const serve = spawn('python3', [path.join(path.dirname(new URL(import.meta.url).pathname), 'serve.py'), site, '0'],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => {
  let said = '';
  serve.stdout.on('data', (d) => {
    said += d;
    const m = said.match(/at (http:\/\/127\.0\.0\.1:\d+\/)/);
    if (m) resolve(m[1]);
  });
});
const browser = await startBrowser();
for (const throttled of [false, true]) {
  for (const program of ['voxora', 'glyphgrab', 'tilegrab']) {
    const p = await openPage(browser);
    const cdp = await p.page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (throttled) {
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 400,
        downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    }
    let wire = 0;
    cdp.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
    await p.page.goto(`${base}?program=${program}`, { waitUntil: 'domcontentloaded' });
    await p.page.waitForFunction((voxora) => {
      if (!voxora) return document.getElementById('progress').hidden && !document.getElementById('picker').hidden;
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
      return false;
    }, { timeout: 30000, polling: 'raf' }, program === 'voxora');
    const ms = await p.page.evaluate(() => performance.now());
    if (throttled) console.log(`slow_link_${program}_ready_ms ${ms.toFixed(0)}`);
    else console.log(`start_${program}_kb_on_the_wire ${(wire / 1024).toFixed(1)}`);
    await cdp.detach();
    await p.close();
  }
}
await browser.close();
serve.kill();
