// What the web front end asks of the page. The page installs its handlers as Module.page
// before the program starts (index.html); each call here passes plain numbers and strings.
mergeInto(LibraryManager.library, {
  // The shown page as RGBA bytes, width x height.
  web_js_present: function (rgba, width, height) {
    Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  web_js_pointer: function (visible, x, y) {
    Module.page.pointer(!!visible, x, y);
  },
  web_js_tone: function (hz) {
    Module.page.tone(hz);
  },
  // Files written in the program's folder since the last call become downloads.
  web_js_scan: function () {
    Module.page.scan();
  },
  // The recording so far as script text; `final` once the run is over.
  web_js_recording: function (text, final) {
    Module.page.recording(UTF8ToString(text), !!final);
  },
  // A replay runs (1), has ended (2) or was taken over (3): the program is then the person's.
  web_js_replay: function (state) {
    Module.page.replay(state);
  },
  // Hands the browser its turn for `ms` milliseconds (0: just let it run what is waiting).
  web_js_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(ms, wakeUp);
    });
  },
  // The program waits for input: the browser's turn until input comes (web_js_wake) or `ms`
  // milliseconds pass, whichever is first.
  web_js_idle: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.idle(ms, wakeUp);
    });
  },
  // Input came: a program asleep in web_js_idle goes on at once.
  web_js_wake: function () {
    Module.page.wake();
  },
  // The run is over: every download is handed to the browser before the status is shown.
  web_js_end: function (status) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.end(status, wakeUp);
    });
  },
});
