// What the window needs from X itself, below SDL.
#pragma once

namespace pc {

// From now on an X error about a window that no longer exists is ignored; every other X error
// still ends the process as Xlib does. Call before SDL starts, so that SDL's own handler hands
// errors on to this one.
void IgnoreErrorsAboutGoneWindows();

}  // namespace pc
