// The window front end: the shown page in a real window, with mouse, keyboard and sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/frontend.h"

namespace pc {

class Console;
class Recorder;

// The window front end. SDL's video and the window start when graphics are on and the program
// first looks for input or waits; without a display the machine then goes off with status 69.
// `record`, when given, is the recording (PC_RECORD) that hears the input at the console; the
// window begins it when it opens and adds its notes and its end. It must outlive the front end.
std::unique_ptr<Frontend> MakeWindowFrontend(Console& c, Recorder* record = nullptr);

// What the window has done so far, for tests and measurements.
struct WindowStats {
  uint64_t presents = 0;   // pictures put on the screen
  uint64_t idleWaits = 0;  // looks that slept until input came or a moment passed
  bool sound = false;      // a sound device is open
};

// The figures of a window front end; null for any other front end.
const WindowStats* WindowStatsOf(const Frontend& f);

}  // namespace pc
