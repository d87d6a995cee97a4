#include "machine/settings.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace pc {

namespace {

bool ParseWhole(const char* text, long lo, long hi, long& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseSwitch(const char* text, bool& out) {
  const std::string_view v(text);
  if (v == "off" || v == "0" || v == "no") {
    out = false;
    return true;
  }
  if (v == "on" || v == "1" || v == "yes") {
    out = true;
    return true;
  }
  return false;
}

}  // namespace

std::optional<Settings> SettingsFromEnvironment(std::string& error) {
  Settings s;
  if (const char* v = std::getenv("PC_DISPLAY")) {
    long n = 0;
    if (!ParseWhole(v, 1, 4, n)) {
      error = "PC_DISPLAY must be a display type from 1 to 4, not '" + std::string(v) + "'";
      return std::nullopt;
    }
    s.displayType = int(n);
  }
  if (const char* v = std::getenv("PC_KERNEL")) {
    if (!ParseSwitch(v, s.kernelInstalled)) {
      error = "PC_KERNEL must be 'off' or 'on', not '" + std::string(v) + "'";
      return std::nullopt;
    }
  }
  if (const char* v = std::getenv("PC_MOUSE")) {
    if (!ParseSwitch(v, s.mousePresent)) {
      error = "PC_MOUSE must be 'off' or 'on', not '" + std::string(v) + "'";
      return std::nullopt;
    }
  }
  if (const char* v = std::getenv("PC_HEAP_KB")) {
    long n = 0;
    if (!ParseWhole(v, 0, 572, n)) {
      error = "PC_HEAP_KB must be a size in KiB from 0 to 572, not '" + std::string(v) + "'";
      return std::nullopt;
    }
    s.heapKb = uint32_t(n);
  }
  if (const char* v = std::getenv("PC_PRINT_DIR")) {
    if (*v == '\0') {
      error = "PC_PRINT_DIR must name a folder";
      return std::nullopt;
    }
    s.printDir = v;
  }
  if (const char* v = std::getenv("PC_SCRIPT")) {
    if (*v == '\0') {
      error = "PC_SCRIPT must name a script file";
      return std::nullopt;
    }
    s.script = v;
  }
  if (const char* v = std::getenv("PC_SCALE")) {
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    if (*v == '\0' || *end != '\0' || !(d >= 0.25 && d <= 16)) {
      error = "PC_SCALE must be a scale factor from 0.25 to 16, not '" + std::string(v) + "'";
      return std::nullopt;
    }
    s.scale = d;
  }
  if (const char* v = std::getenv("PC_LOG")) {
    if (*v == '\0') {
      error = "PC_LOG must name a file";
      return std::nullopt;
    }
    s.logFile = v;
  }
  if (const char* v = std::getenv("PC_RECORD")) {
    if (*v == '\0') {
      error = "PC_RECORD must name a file";
      return std::nullopt;
    }
    s.recordFile = v;
  }
  return s;
}

}  // namespace pc
