// The window front end: the shown page in a real window, with mouse, keyboard and sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/frontend.h"

namespace pc {

class Console;
class Recorder;

// The window front end, or nothing with `error` set when there is no display to open it on.
// `record`, when given, is the recording (PC_RECORD) that hears the input at the console; the
// window adds its notes and its end. It must outlive the front end.
std::unique_ptr<Frontend> MakeWindowFrontend(Console& c, std::string& error,
                                             Recorder* record = nullptr);

// What the window has done so far, for tests and measurements.
struct WindowStats {
  uint64_t presents = 0;   // pictures put on the screen
  uint64_t idleWaits = 0;  // looks that slept until input came or a moment passed
  bool sound = false;      // a sound device is open
};

// The figures of a window front end; null for any other front end.
const WindowStats* WindowStatsOf(const Frontend& f);

}  // namespace pc
