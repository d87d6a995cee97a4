/*
 * Turns one SDL event at a time into queued console input and tells the caller what is left to do.
 * TakeEvent sorts the events; mouse positions go through PointerAt to become screen pixels, and
 * key presses and text through the key tables. WindowInput carries state from call to call, so
 * events must be handed over in the order they happened.
 */
#include "frontend/window_input.h"

#include <algorithm>

#include "frontend/window_keys.h"
#include "machine/console.h"

namespace pc {

namespace {

// The pointer at window position (wx, wy): queued as the screen pixel under it.
WindowAction PointerAt(WindowInput& in, Console& c, const WindowView& v, int wx, int wy) {
  // The half aims at the middle of a window position: in a 640 wide window with 1280 output
  // pixels, position 0 becomes 1.0, between output pixels 0 and 1.
  const double px = (wx + 0.5) * v.output.w / std::max(v.window.w, 1);
  const double py = (wy + 0.5) * v.output.h / std::max(v.window.h, 1);
  const Rect picture = PictureRect(v.output);
  int x = 0, y = 0;
  ScreenPixel(picture, c.Display(), px, py, x, y);
  c.QueueMove(x, y);
  const bool over = OnPicture(picture, px, py);
  // An action is reported only when the cursor crosses the picture's edge.
  if (over == in.overPicture) return WindowAction::None;
  in.overPicture = over;
  return over ? WindowAction::PointerOnPicture : WindowAction::PointerOffPicture;
}

uint16_t ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

WindowAction TakeEvent(WindowInput& in, Console& c, const SDL_Event& e, const WindowView* view) {
  // The flag lasts for one event of whatever kind, so it is read and cleared before the sorting.
  const bool dropText = in.dropNextText;
  in.dropNextText = false;
  switch (e.type) {
    case SDL_QUIT:
      return WindowAction::Close;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return WindowAction::Close;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A release that happens elsewhere never arrives: let go of every button.
          if (in.buttons != 0) {
            in.buttons = 0;
            c.QueueButtons(0);
          }
          return WindowAction::None;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          return WindowAction::Redraw;
        default:
          return WindowAction::None;
      }
    case SDL_MOUSEMOTION:
      if (view == nullptr) return WindowAction::None;
      return PointerAt(in, c, *view, e.motion.x, e.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = ButtonBit(e.button.button);
      if (view == nullptr || bit == 0) return WindowAction::None;
      // The move is queued before the buttons, so the click follows its own position.
      const WindowAction action = PointerAt(in, c, *view, e.button.x, e.button.y);
      in.buttons = e.type == SDL_MOUSEBUTTONDOWN ? in.buttons | bit : in.buttons & ~bit;
      c.QueueButtons(in.buttons);
      return action;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      if (sym == SDLK_F10 || sym == SDLK_F11 || sym == SDLK_F12) {
        // Holding the key must not toggle or save again and again.
        if (e.key.repeat) return WindowAction::None;
        if (sym == SDLK_F10) return WindowAction::NextTint;
        if (view == nullptr) return WindowAction::None;
        return sym == SDLK_F11 ? WindowAction::ToggleFullScreen : WindowAction::Screenshot;
      }
      if (const auto key = PcKeyForKeyDown(sym, e.key.keysym.mod)) {
        c.QueueKey(*key);
        // Without this, a key that also yields text would be queued twice.
        in.dropNextText = true;
      }
      return WindowAction::None;
    }
    case SDL_TEXTINPUT:
      if (!dropText) {
        for (const Key& k : PcKeysForText(e.text.text)) c.QueueKey(k);
      }
      return WindowAction::None;
    default:
      return WindowAction::None;
  }
}

}  // namespace pc
