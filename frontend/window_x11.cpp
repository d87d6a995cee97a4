#include "frontend/window_x11.h"

#include <X11/Xlib.h>

namespace pc {

namespace {

// Xlib keeps one error handler for the process; this is the one that was there before ours.
XErrorHandler previousHandler = nullptr;

// SDL 2.26 can send a wake-up message to its window on a second connection just as the window
// is destroyed on the first, and the server may take the destruction first. The error that
// earns is harmless, but Xlib's default handler would end the process with status 1 at the
// moment the window's close should end it with 130.
int Filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void IgnoreErrorsAboutGoneWindows() {
  const XErrorHandler before = XSetErrorHandler(Filter);
  if (before != Filter) previousHandler = before;
}

}  // namespace pc
