// The statuses with which a run ends for a reason of the machine or its front end rather than
// the program's own: a documented interface, which scripts and the page read.
#pragma once

namespace pc {

// The headless script is used up and the program still waits for input.
inline constexpr int kExitScriptUsedUp = 3;
// A bad setting, script, recording or program name, refused at start.
inline constexpr int kExitBadSetting = 64;
// There is no display for the window, or the window cannot be opened.
inline constexpr int kExitNoDisplay = 69;
// A snapshot cannot be written.
inline constexpr int kExitCannotWrite = 74;
// The person closed the window.
inline constexpr int kExitWindowClosed = 130;
// The page's run was stopped by the browser's runtime (an abort).
inline constexpr int kExitStopped = 134;

}  // namespace pc
