// Machine settings, read from the environment (PC_DISPLAY, PC_KERNEL, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

struct Settings {
  int displayType = 3;             // PC_DISPLAY, 1..4
  bool kernelInstalled = true;     // PC_KERNEL=off removes the graphics service
  bool mousePresent = true;        // PC_MOUSE=off removes the mouse driver
  std::optional<uint32_t> heapKb;  // PC_HEAP_KB; default: the largest that fits
  std::string printDir = ".";      // PC_PRINT_DIR
  std::string script;              // PC_SCRIPT: empty means the window
  double scale = 0;                // PC_SCALE: 0 means fit the screen
  std::string logFile;             // PC_LOG
  std::string recordFile;          // PC_RECORD
  // Not from the environment: the launcher knows whether standard output is a terminal that
  // takes escape codes for the text screen's cursor and low intensity.
  bool textEscapes = false;
};

// Reads the PC_* variables. On a bad value returns nothing and sets `error` to a one-line
// message naming the variable.
std::optional<Settings> SettingsFromEnvironment(std::string& error);

}  // namespace pc
