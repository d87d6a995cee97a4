#include "machine/settings.h"

#include <cstdlib>
#include <string_view>

#include "machine/host/messages.h"

namespace pc {

namespace {

// Plain decimal digits, nothing else: no sign, no blank before or after, no leading zero, no
// other base.
bool ParseWhole(const char* text, long lo, long hi, long& out) {
  const std::string_view v(text);
  // Nine digits keep n at 999999999 or less, which fits even a 32-bit long, so the loop cannot
  // overflow.
  if (v.empty() || v.size() > 9 || (v.size() > 1 && v.front() == '0')) return false;
  long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// Plain decimal digits with at most one decimal point and a digit on either side of it, as in
// 2 or 0.25: no sign, no blanks, no exponent, no other base, and no leading zero before the
// point but the one of a number below 1 (00.5 and 02 are refused).
bool ParseDecimal(const char* text, double& out) {
  const std::string_view v(text);
  const std::size_t point = v.find('.');
  const std::string_view whole = v.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "0" : v.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 9 &&
           part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(whole) || !digits(fraction) || (whole.size() > 1 && whole.front() == '0'))
    return false;
  double value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  double scale = 1;
  for (char c : fraction) value += (c - '0') * (scale /= 10);
  out = value;
  return true;
}

// Matches these exact lower-case words, so ON is refused.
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

// A refused value as its line quotes it.
std::string Shown(const char* value) {
  return Printable(value, kMaxQuotedChars);
}

}  // namespace

std::optional<Settings> SettingsFromEnvironment(std::string& error) {
  Settings s;
  if (const char* v = std::getenv("PC_DISPLAY")) {
    long n = 0;
    if (!ParseWhole(v, 1, 4, n)) {
      error = "PC_DISPLAY must be a display type from 1 to 4, not '" + Shown(v) + "'";
      return std::nullopt;
    }
    s.displayType = int(n);
  }
  if (const char* v = std::getenv("PC_KERNEL")) {
    if (!ParseSwitch(v, s.kernelInstalled)) {
      error = "PC_KERNEL must be 'off' or 'on', not '" + Shown(v) + "'";
      return std::nullopt;
    }
  }
  if (const char* v = std::getenv("PC_MOUSE")) {
    if (!ParseSwitch(v, s.mousePresent)) {
      error = "PC_MOUSE must be 'off' or 'on', not '" + Shown(v) + "'";
      return std::nullopt;
    }
  }
  if (const char* v = std::getenv("PC_HEAP_KB")) {
    long n = 0;
    if (!ParseWhole(v, 0, 572, n)) {
      error = "PC_HEAP_KB must be a size in KiB from 0 to 572, not '" + Shown(v) + "'";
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
    double d = 0;
    if (!ParseDecimal(v, d) || !(d >= 0.25 && d <= 16)) {
      error = "PC_SCALE must be a scale factor from 0.25 to 16, not '" + Shown(v) + "'";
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
