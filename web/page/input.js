// The person's input to the program in the page: the pointer on the canvas (mouse, pen and
// touch), the touch controls (which button a touch presses, the on-screen keyboard), the keys,
// the focus key between the program and the page's controls, and the question before leaving
// the page with unsaved work.
'use strict';

window.PageInput = (function () {
  const FOCUS_KEY = 'F6';        // the programs never see it; it moves between them and the page
  const LONG_PRESS_MS = 500;     // a touch held still this long is a right press
  const TAP_SLOP_PX = 10;        // a touch that moves further is a drag
  const BUTTON_NAMES = { 1: 'left', 2: 'right' };

  let canvas = null, typing = null, touchButton = null, keyboardButton = null;
  let program = function () { return null; };  // the running module, or null
  let title = '';
  let running = false;
  let unsaved = false;          // input given since the start or the last download
  let touchChoice = 1;          // the button a touch presses: 1 left, 2 right
  let lastControl = null;       // the page control the focus key came from

  // --- to the program ----------------------------------------------------------------------

  function sendPointer(x, y) {
    const m = program();
    if (m) m._web_pointer(x, y);
  }

  function sendButtons(state) {
    const m = program();
    if (!m) return;
    m._web_buttons(state);
    unsaved = true;
  }

  // A key value with its modifiers; true when the program takes it.
  function sendKey(key, shift, ctrl, alt) {
    const m = program();
    if (!m) return false;
    const bytes = m.lengthBytesUTF8(key) + 1;
    const at = m._malloc(bytes);
    m.stringToUTF8(key, at, bytes);
    const taken = m._web_key(at, shift ? 1 : 0, ctrl ? 1 : 0, alt ? 1 : 0);
    m._free(at);
    if (taken) unsaved = true;
    return taken !== 0;
  }

  // The screen pixel under a page point, kept on the canvas's edge when the point is off it.
  function screenPoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
    const y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
    return [Math.max(0, Math.min(canvas.width - 1, x)), Math.max(0, Math.min(canvas.height - 1, y))];
  }

  // --- the pointer -------------------------------------------------------------------------
  // Only what happens on the canvas reaches the program: the mouse's moves over it, and presses
  // that begin on it, followed (held on the canvas's edge) until every button is up.

  let held = null;  // the pointer whose press began on the canvas: { id, buttons }

  function onPointerDown(e) {
    if (!e.isPrimary) return;
    if (held) {
      if (held.id === e.pointerId) return;
      letGo();  // another kind of pointer takes over
    }
    if (e.pointerType === 'touch') { touchDown(e); return; }
    held = { id: e.pointerId, buttons: e.buttons & 7 };
    canvas.setPointerCapture(e.pointerId);
    canvas.focus({ preventScroll: true });
    const [x, y] = screenPoint(e);
    sendPointer(x, y);
    sendButtons(held.buttons);
    e.preventDefault();
  }

  function onPointerMove(e) {
    if (held && held.touch) { touchMove(e); return; }
    if (held && e.pointerId !== held.id) return;
    if (!held && (e.pointerType === 'touch' || e.buttons !== 0)) return;  // a press from elsewhere
    const [x, y] = screenPoint(e);
    sendPointer(x, y);
    // A second button pressed or released during a drag comes as a move.
    if (held && (e.buttons & 7) !== held.buttons) {
      held.buttons = e.buttons & 7;
      sendButtons(held.buttons);
    }
  }

  function onPointerUp(e) {
    if (!held || e.pointerId !== held.id) return;
    if (held.touch) { touchUp(e); return; }
    const [x, y] = screenPoint(e);
    sendPointer(x, y);
    held.buttons = e.type === 'pointercancel' ? 0 : e.buttons & 7;
    sendButtons(held.buttons);
    if (held.buttons === 0) held = null;
  }

  // A button held when the page loses the focus is let go of: its release would never come.
  function letGo() {
    if (!held) return;
    if (held.touch) clearTimeout(held.timer);
    if (held.buttons !== 0) sendButtons(0);
    held = null;
  }

  // A touch: a tap is a click of the chosen button; a touch that moves is a drag with it held;
  // one held still for LONG_PRESS_MS presses the right button. The press waits until it is
  // clear which.
  function touchDown(e) {
    canvas.setPointerCapture(e.pointerId);
    if (document.activeElement !== typing) canvas.focus({ preventScroll: true });
    held = { id: e.pointerId, touch: true, buttons: 0, startX: e.clientX, startY: e.clientY,
             at: screenPoint(e), timer: 0 };
    sendPointer(held.at[0], held.at[1]);
    const touch = held;
    held.timer = setTimeout(function () {
      if (held !== touch || touch.buttons !== 0) return;
      touch.buttons = 2;
      sendButtons(2);
    }, LONG_PRESS_MS);
  }

  function touchMove(e) {
    if (e.pointerId !== held.id) return;
    if (held.buttons === 0) {
      if (Math.hypot(e.clientX - held.startX, e.clientY - held.startY) <= TAP_SLOP_PX) return;
      clearTimeout(held.timer);
      held.buttons = touchChoice;
      sendButtons(held.buttons);  // where the touch began
    }
    const [x, y] = screenPoint(e);
    sendPointer(x, y);
  }

  function touchUp(e) {
    clearTimeout(held.timer);
    if (held.buttons === 0) {
      if (e.type !== 'pointercancel') {
        sendButtons(touchChoice);  // a tap: the console shows the press, then the release
        sendButtons(0);
      }
    } else {
      const [x, y] = screenPoint(e);
      sendPointer(x, y);
      sendButtons(0);
    }
    held = null;
  }

  // --- the touch controls ------------------------------------------------------------------

  function showTouchControls() {
    document.body.classList.add('touch');
  }

  function chooseButton(button) {
    touchChoice = button;
    touchButton.textContent = 'Touch: ' + BUTTON_NAMES[button];
    touchButton.setAttribute('aria-label', 'A touch presses the ' + BUTTON_NAMES[button] +
                             ' button; change to the ' + BUTTON_NAMES[3 - button]);
  }

  // What the on-screen keyboard types: each character a key of the PC, the editing keys as
  // theirs.
  function onTyped(e) {
    if (e.isComposing) return;  // the word comes whole when its composition ends
    if (e.inputType === 'deleteContentBackward') sendKey('Backspace', false, false, false);
    else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') sendKey('Enter', false, false, false);
    else if (e.data) for (const ch of e.data) sendKey(ch, false, false, false);
    typing.value = '';
  }

  // --- keys and the focus ------------------------------------------------------------------

  function programHasFocus() {
    const a = document.activeElement;
    return a === canvas || a === typing;
  }

  // The page's controls the focus key goes to: those shown, in their order on the page.
  function controls() {
    return Array.from(document.querySelectorAll('button, input, select, textarea, a[href]')).filter(
      function (el) { return el !== typing && !el.disabled && el.getClientRects().length > 0; });
  }

  function onKeyDown(e) {
    if (e.key === FOCUS_KEY) {
      e.preventDefault();
      if (e.repeat) return;
      if (programHasFocus()) {
        const shown = controls();
        const to = shown.includes(lastControl) ? lastControl : shown[0];
        if (to) to.focus();
      } else {
        lastControl = document.activeElement;
        canvas.focus({ preventScroll: true });
      }
      return;
    }
    if (!running || !programHasFocus()) return;
    // F11 is the page's: full screen (the page's own handler).
    if (e.key === 'F11') return;
    // Everything else belongs to the program, taken or not: no key reloads or leaves the page
    // under it. Keys of the on-screen keyboard that only compose text come as input.
    if (e.target === typing && (e.key === 'Unidentified' || e.key === 'Process' || e.isComposing)) return;
    e.preventDefault();
    sendKey(e.key, e.shiftKey, e.ctrlKey, e.altKey);
  }

  // --- the run -----------------------------------------------------------------------------

  function describe() {
    canvas.setAttribute('aria-label', running
      ? title + ' is running here and takes every key; ' + FOCUS_KEY +
        ' moves to the page\'s controls and back'
      : title + ' is not running');
  }

  // The page's handlers: `options` gives the canvas and the running module.
  function attach(options) {
    canvas = options.canvas;
    program = options.program;
    title = options.title || '';
    typing = document.getElementById('typing');
    touchButton = document.getElementById('touchbutton');
    keyboardButton = document.getElementById('keyboard');
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-roledescription', 'program screen');
    describe();

    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerUp);
    // A capture lost before the release (the browser took the pointer away) lets go too.
    canvas.addEventListener('lostpointercapture', function (e) {
      if (held && e.pointerId === held.id) letGo();
    });
    // A touch on the canvas is the program's alone: no scrolling, zooming, mouse emulation or
    // focus change.
    canvas.addEventListener('touchstart', function (e) { showTouchControls(); e.preventDefault(); },
                            { passive: false });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('blur', letGo);
    window.addEventListener('keydown', onKeyDown);

    if (navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches) showTouchControls();
    chooseButton(1);
    touchButton.addEventListener('click', function () { chooseButton(3 - touchChoice); });
    keyboardButton.addEventListener('click', function () {
      typing.value = '';
      typing.focus({ preventScroll: true });
    });
    typing.addEventListener('input', onTyped);
    typing.addEventListener('compositionend', function (e) {
      for (const ch of e.data || '') sendKey(ch, false, false, false);
      typing.value = '';
    });

    window.addEventListener('beforeunload', function (e) {
      if (!running || !unsaved) return;
      e.preventDefault();
      e.returnValue = '';
    });
  }

  return {
    attach: attach,
    focusKey: FOCUS_KEY,
    // The program started or ended: the canvas's name says so, and nothing is left to lose.
    running: function (on) {
      running = on;
      if (!on) { letGo(); unsaved = false; }
      describe();
    },
    // Everything so far is in a download.
    saved: function () { unsaved = false; },
  };
})();
