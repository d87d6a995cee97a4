// The page of the browser edition: reads the URL, puts the files a program needs into its
// folder, starts it, draws what it shows, passes on the person's input and hands every file it
// writes to the browser as a download.
'use strict';

(function () {
  const PROGRAMS = { voxora: 'Voxora', glyphgrab: 'Glyphgrab', tilegrab: 'Tilegrab' };
  const FONTS = ['STD9X14.FON', 'STD8X8.FON', 'STD8X14.FON', 'STDB9X14.FON', 'STDB8X8.FON', 'STDB8X14.FON'];
  // What a utility is started with when the URL gives no arguments: the picked screen file and
  // the names of the files it writes.
  const DEFAULT_REST = { glyphgrab: ['FONT.FON'], tilegrab: ['TILES', '32', '24'] };
  const FOLDER = '/pc';          // the program's current folder
  const RECORD_FILE = '/web/session.txt';  // what the person did, handed over by its button
  const DOWNLOAD_GAP_MS = 150;   // a browser drops downloads started together

  const params = new URLSearchParams(location.search);
  const programName = params.has('program') ? params.get('program') : 'voxora';
  // Only the programs' own names: not what every object has (constructor, __proto__, ...).
  const title = Object.hasOwn(PROGRAMS, programName) ? PROGRAMS[programName] : null;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const pointer = document.getElementById('pointer');
  const status = document.getElementById('status');
  const line = document.getElementById('line');
  const again = document.getElementById('again');
  const output = document.getElementById('output');
  const record = document.getElementById('record');
  const takeOver = document.getElementById('takeover');
  const shared = document.getElementById('shared');
  const sharedLink = document.getElementById('sharedlink');
  const sharedLength = document.getElementById('sharedlength');
  const context = canvas.getContext('2d', { alpha: false });

  let mod = null;
  let screen = { width: 640, height: 350, x: 0, y: 0, visible: false };
  let known = new Map();      // files as last seen: path -> "size mtime"
  const downloads = [];       // waiting to be handed to the browser
  let downloading = false;
  let ending = null;          // called once every download is handed over
  let running = false;        // the program runs: the recording comes from it
  let recorded = null;        // the whole session's script once the run is over
  let served = null;          // the names the site serves (files.json)

  function say(text) {
    output.textContent += text + '\n';
    output.scrollTop = output.scrollHeight;
  }

  function plainName(arg) {
    return /^[A-Za-z0-9_][A-Za-z0-9_.\-]*$/.test(arg) && !arg.includes('..');
  }

  // --- the picture -------------------------------------------------------------------------

  // The canvas keeps 4:3 in the stage, so page points map linearly to screen pixels.
  function layout() {
    const w = stage.clientWidth, h = stage.clientHeight;
    let cw = w, ch = Math.round(w * 3 / 4);
    if (ch > h) { ch = h; cw = Math.round(h * 4 / 3); }
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((w - cw) / 2) + 'px';
    canvas.style.top = Math.floor((h - ch) / 2) + 'px';
    placePointer();
  }

  function placePointer() {
    if (!screen.visible) { pointer.style.display = 'none'; return; }
    const sx = canvas.clientWidth / screen.width, sy = canvas.clientHeight / screen.height;
    pointer.style.display = 'block';
    pointer.style.left = (canvas.offsetLeft + screen.x * sx) + 'px';
    pointer.style.top = (canvas.offsetTop + screen.y * sy) + 'px';
    pointer.style.width = (12 * sx) + 'px';
    pointer.style.height = (16 * sy) + 'px';
  }

  function present(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      screen.width = width;
      screen.height = height;
      layout();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
  }

  function showPointer(visible, x, y) {
    screen.visible = visible;
    screen.x = x;
    screen.y = y;
    placePointer();
  }

  // --- sound -------------------------------------------------------------------------------

  // The speaker is a square oscillator in an audio context made at the first tone and closed
  // once it has been silent for AUDIO_IDLE_MS: even suspended, a context keeps the browser's
  // audio service at work. The next tone makes a new one. A browser may hold a context back
  // until a person's key or press (before the first one always): the next one starts it, and a
  // browser that held back a context made after one gets its context suspended, never closed,
  // so that a later tone of the program's own still sounds.
  const AUDIO_IDLE_MS = 2000;
  const TONE_GAIN = 0.08;
  let audio = null;         // { context, oscillator, gain, on, paused, afterGesture }
  let toneHz = 0;
  let audioIdle = null;
  let gestured = false;     // a person's key or press has come
  let keepAudio = false;    // this browser starts a context only in a gesture

  function openAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    const context = new Context();
    const oscillator = context.createOscillator();
    const gain = context.createGain();
    oscillator.type = 'square';
    gain.gain.value = 0;
    oscillator.connect(gain).connect(context.destination);
    oscillator.start();
    return { context: context, oscillator: oscillator, gain: gain, on: null, paused: false,
             afterGesture: gestured };
  }

  // The context's time for a change now. A context that starts later than asked keeps its
  // clock still meanwhile: a change while a tone sounds is put at least as far after the
  // tone's start as it came, so that a tone shorter than the start (a 10 ms beep) still sounds
  // as long as it was.
  function audioTime(sounding) {
    const now = performance.now();
    let at = audio.context.currentTime;
    if (audio.on) at = Math.max(at, audio.on.at + (now - audio.on.wall) / 1000);
    audio.on = sounding ? { at: at, wall: now } : null;
    return at;
  }

  function tone(hz) {
    toneHz = hz;
    clearTimeout(audioIdle);
    audioIdle = null;
    if (!audio) {
      if (hz === 0) return;
      audio = openAudio();
      if (!audio) return;
    }
    if (hz > 0 && audio.paused) {
      audio.paused = false;
      audio.context.resume().catch(function () { /* held back: the next gesture */ });
    }
    const at = audioTime(hz > 0);
    if (hz > 0) audio.oscillator.frequency.setValueAtTime(hz, at);
    audio.gain.gain.setValueAtTime(hz > 0 ? TONE_GAIN : 0, at);
    if (hz === 0) audioIdle = setTimeout(pauseAudio, AUDIO_IDLE_MS);
  }

  function pauseAudio() {
    audioIdle = null;
    if (keepAudio) {
      audio.paused = true;
      audio.context.suspend();
      return;
    }
    audio.context.close();
    audio = null;
  }

  // A person's key or press: a context the browser held back starts now, without what it was
  // to play by now.
  function audioGesture() {
    gestured = true;
    if (!audio || audio.paused || audio.context.state !== 'suspended') return;
    if (audio.afterGesture) keepAudio = true;
    if (toneHz === 0) {
      audio.gain.gain.cancelScheduledValues(0);
      audio.gain.gain.setValueAtTime(0, audio.context.currentTime);
    }
    audio.context.resume().catch(function () { /* not even now: the next one */ });
  }

  // --- files and downloads -----------------------------------------------------------------

  // Every regular file anywhere in the program's file system: a program may write outside its
  // folder too (`../FONT.FON`, `/tmp/shot.png`), and what it writes is never to be lost. Links
  // are not followed, and what cannot be looked at (/proc/self/fd) holds no file of a program's;
  // the recording is the record button's.
  function allFiles() {
    const files = new Map();
    const walk = function (dir) {
      let names = [];
      try {
        names = mod.FS.readdir(dir);
      } catch (e) {
        return;
      }
      for (const name of names) {
        if (name === '.' || name === '..') continue;
        const path = (dir === '/' ? '' : dir) + '/' + name;
        let st = null;
        try {
          st = mod.FS.lstat(path);
        } catch (e) {
          continue;
        }
        if (mod.FS.isDir(st.mode)) walk(path);
        else keepFile(files, path, st);
      }
    };
    walk('/');
    return files;
  }

  // A regular file other than the recording goes into `files` with what tells its changes.
  function keepFile(files, path, st) {
    if (mod.FS.isFile(st.mode) && path !== RECORD_FILE) files.set(path, st.size + ' ' + st.mtime.getTime());
  }

  // Where a file may have changed since the last look: the program's file system tells of
  // every file closed after writing and every name a file was moved to.
  let touched = new Set();
  function watchFiles(fs) {
    const close = fs.close, rename = fs.rename;
    fs.close = function (stream) {
      const path = stream.path, wrote = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      close.apply(fs, arguments);
      if (path && wrote) touched.add(path);
    };
    fs.rename = function (from, to) {
      rename.apply(fs, arguments);
      touched.add(fs.lookupPath(to).path);
    };
  }

  // Every file new or changed since the last look becomes a download under its own name: those
  // the file system told of while the program runs, every file at its end (one still open is
  // looked at then).
  function downloadChanged(files) {
    for (const [path, stamp] of files) {
      if (known.get(path) !== stamp) download(path, path.slice(path.lastIndexOf('/') + 1));
      known.set(path, stamp);
    }
  }

  function scan() {
    const files = new Map();
    for (const path of touched) {
      let st = null;
      try {
        st = mod.FS.lstat(path);
      } catch (e) {
        continue;  // gone again
      }
      keepFile(files, path, st);
    }
    touched = new Set();
    downloadChanged(files);
  }

  // A file the program wrote: handed to the browser, and kept for the list after the end.
  function download(path, name) {
    const bytes = mod.FS.readFile(path);
    Files.cameDown(name, bytes);
    downloadBytes(name, bytes);
  }

  function downloadBytes(name, bytes) {
    downloads.push({ name: name, bytes: bytes });
    pump();
  }

  function pump() {
    if (downloading) return;
    const next = downloads.shift();
    if (!next) {
      if (ending) { const done = ending; ending = null; done(); }
      return;
    }
    downloading = true;
    const url = URL.createObjectURL(new Blob([next.bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = next.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    PageInput.saved();
    setTimeout(function () {
      URL.revokeObjectURL(url);
      downloading = false;
      pump();
    }, DOWNLOAD_GAP_MS);
  }

  // --- the run -----------------------------------------------------------------------------

  // The program goes on from where it waited; its end unwinds through here as the runtime's
  // ExitStatus.
  function resume(wakeUp) {
    try {
      wakeUp();
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
  }

  // The program's turn comes after everything else the page has waiting (its timers, input,
  // painting): a task of background priority where the browser has them.
  function wait(ms, wakeUp) {
    if (ms > 0) { setTimeout(function () { resume(wakeUp); }, ms); return; }
    if (window.scheduler && window.scheduler.postTask) {
      window.scheduler.postTask(function () { resume(wakeUp); }, { priority: 'background' });
      return;
    }
    setTimeout(function () { resume(wakeUp); }, 0);
  }

  // The program waits for input: it sleeps until input comes (wake) or `ms` pass, and the page
  // does nothing meanwhile.
  let asleep = null;
  function idle(ms, wakeUp) {
    Loading.keepOffline();
    asleep = { wakeUp: wakeUp, timer: setTimeout(function () { asleep = null; resume(wakeUp); }, ms) };
  }
  function wake() {
    if (!asleep) return;
    const a = asleep;
    asleep = null;
    clearTimeout(a.timer);
    setTimeout(function () { resume(a.wakeUp); }, 0);
  }

  function ended(status, wakeUp) {
    touched = new Set();
    downloadChanged(allFiles());  // what the program wrote since the last look
    ending = function () {
      status_(status);
      setTimeout(function () { resume(wakeUp); }, 0);
    };
    pump();
  }

  function status_(code) {
    Loading.keepOffline();
    running = false;
    takeOver.hidden = true;
    status.removeAttribute('data-running');
    PageInput.running(false);
    status.setAttribute('data-exit', String(code));
    Files.showList(downloadBytes);
    line.textContent = (title || 'The page') + ' ended (status ' + code + ')';
    again.hidden = false;
  }

  function fail(code, text) {
    say(text);
    status_(code);
  }

  async function fetchBytes(url) {
    try {
      const response = await fetch(url, { cache: 'no-cache' });
      if (!response.ok) return null;
      return new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      return null;
    }
  }

  // The run's settings and arguments as the recording's first line names them.
  function sessionLine(args) {
    const settings = [];
    for (const [k, v] of params) if (k !== 'script' && k !== 'fast' && k !== 'arg') settings.push(k + '=' + v);
    return title + ' session' + (settings.length ? ', ' + settings.join(' ') : '') +
           (args.length ? ', arguments: ' + args.join(' ') : ', no arguments');
  }

  // A replay runs (1), has ended (2) or was taken over (3).
  function replay(state) {
    if (state === 1) {
      status.dataset.replay = 'running';
      line.textContent = 'A replay runs: ' + title + ' is not yours until it ends or you take over';
      takeOver.hidden = false;
      return;
    }
    status.dataset.replay = state === 2 ? 'ended' : 'taken';
    takeOver.hidden = true;
    line.textContent = (state === 2 ? 'The replay has finished' : 'You took over') + ': ' + title + ' is yours';
  }

  // The recording control: the whole session so far as a script file and as a link.
  async function offerRecording(text) {
    downloadBytes('session.txt', new TextEncoder().encode(text));
    const link = await Share.linkFor(text, params);
    sharedLink.value = link;
    sharedLength.textContent = link.length + ' characters';
    shared.hidden = false;
    status.dataset.link = link;
    try { await navigator.clipboard.writeText(link); sharedLength.textContent += ', copied'; } catch (e) { /* no clipboard */ }
  }

  function recording(text, final) {
    if (final) recorded = text; else offerRecording(text);
  }

  async function start() {
    if (!title) {
      document.title = 'Voxora';
      fail(PC_EXIT.BadSetting, "program must be 'voxora', 'glyphgrab' or 'tilegrab', not '" +
           programName.slice(0, 40).replace(/[\x00-\x1f]/g, '?') + "'");
      return;
    }
    document.title = title;
    let args = params.getAll('arg');
    const env = {};
    const settings = [['display', 'PC_DISPLAY'], ['kernel', 'PC_KERNEL'], ['mouse', 'PC_MOUSE'],
                      ['heap', 'PC_HEAP_KB']];
    for (const [param, variable] of settings) {
      if (params.has(param)) env[variable] = params.get(param);
    }
    if (params.get('fast') === '1') env.WEB_FAST = '1';

    // The program's code comes and is instantiated while the rest is fetched; the module waits
    // for its files and settings.
    let putIn = null;
    const filesReady = new Promise(function (resolve) { putIn = resolve; });
    const factory = await Loading.program(programName, title);
    const made = factory.start({
      print: say,
      printErr: say,
      page: { present: present, pointer: showPointer, tone: tone, scan: scan,
              download: download, wait: wait, idle: idle, wake: wake, end: ended,
              recording: recording, replay: replay },
      onAbort: function (what) { fail(PC_EXIT.Stopped, title + ': stopped: ' + what); },
    }, function () { return filesReady; });
    served = await Loading.served();
    const wanted = [];
    if (programName === 'voxora') wanted.push(...FONTS);
    // An argument is fetched only when the site serves a file of that name.
    for (const arg of args) if (plainName(arg) && served.has(arg) && !wanted.includes(arg)) wanted.push(arg);
    const fetched = await Promise.all(wanted.map(fetchBytes));
    const files = [];
    wanted.forEach(function (name, i) { if (fetched[i]) files.push({ name: name, bytes: fetched[i] }); });

    let script = null;
    const carried = Share.linkScript(location.hash);
    if (carried !== null) {
      env.PC_SCRIPT = '#script=';
      script = await Share.decode(carried);
      if (!script) {
        fail(PC_EXIT.BadSetting, title + ': #script=: the link carries no script that can be read');
        return;
      }
    } else if (params.has('script')) {
      // A path inside the site only; any other is a script that cannot be read.
      env.PC_SCRIPT = params.get('script');
      if (Share.insideSite(env.PC_SCRIPT)) script = await fetchBytes(env.PC_SCRIPT);
    }
    // Without arguments, the utilities take their screen file from the picker.
    if (programName !== 'voxora' && args.length === 0) {
      const picked = await Files.pick(title, line, DEFAULT_REST[programName]);
      const name = plainName(picked.name) ? picked.name : 'SCREEN.PNG';
      files.push({ name: name, bytes: picked.bytes });
      args = [name].concat(picked.rest);
    }
    env.WEB_SESSION = sessionLine(args);

    // The folder and the environment are ready before the C library reads them at start.
    putIn(function (m) {
      m.FS.mkdir(FOLDER);
      m.FS.mkdir('/web');
      for (const f of files) m.FS.writeFile(FOLDER + '/' + f.name, f.bytes);
      if (script) m.FS.writeFile('/web/script.txt', script);
      m.FS.chdir(FOLDER);
      for (const k of Object.keys(env)) m.ENV[k] = env[k];
    });
    mod = await made;
    known = allFiles();
    watchFiles(mod.FS);

    record.hidden = false;
    running = true;
    status.setAttribute('data-running', '');
    PageInput.running(true);
    if (!status.dataset.replay) line.textContent = title + ' is running';
    canvas.focus();
    try {
      mod.callMain(args);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) fail(PC_EXIT.Stopped, title + ': stopped: ' + e);
    }
  }

  // --- input -------------------------------------------------------------------------------

  // The pointer, the touch controls and the keys are input.js's; F11 is the page's own.
  PageInput.attach({ canvas: canvas, title: title, program: function () { return mod; } });
  window.addEventListener('pointerdown', audioGesture);
  window.addEventListener('keydown', function (e) {
    audioGesture();
    if (e.key === 'F11') {
      e.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else stage.requestFullscreen();
    }
  });

  // The recording control: from the start to after the end, as often as the person likes.
  record.addEventListener('click', function () {
    if (running && mod) mod._web_record();
    else if (recorded !== null) offerRecording(recorded);
  });
  takeOver.addEventListener('click', function () {
    if (running && mod) mod._web_take_over();
    canvas.focus();
  });
  again.addEventListener('click', function () { location.reload(); });
  // The stage changes size with the window and with full screen.
  new ResizeObserver(layout).observe(stage);
  layout();
  if (Loading.mustBeServed()) return;
  start().catch(function (e) { fail(70, String(e)); });
})();
