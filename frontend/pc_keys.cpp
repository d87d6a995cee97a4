/*
 * Turns script key names into pairs of character and scan code, trying the fixed names first, then
 * Alt+ or Ctrl+ with a letter, then a single character.
 */
#include "frontend/pc_keys.h"

#include <cctype>

namespace pc {

uint8_t LetterScan(char letter) {
  static constexpr uint8_t kScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // The cast matters where char is signed: toupper is undefined for negative values other than
  // EOF.
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return (c >= 'A' && c <= 'Z') ? kScan[c - 'A'] : 0;
}

std::optional<Key> KeyFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"Enter", {13, 0x1C}},    {"Esc", {27, 0x01}},    {"Tab", {9, 0x0F}}, {"BackTab", {0, 15}},
      {"Backspace", {8, 0x0E}}, {"Space", {' ', 0x39}}, {"Up", {0, 72}},    {"Down", {0, 80}},
      {"Left", {0, 75}},        {"Right", {0, 77}},     {"PgUp", {0, 73}},  {"PgDn", {0, 81}},
      {"Home", {0, 71}},
  };
  for (const Named& n : kNamed) {
    if (n.name == name) return n.key;
  }
  // The exact length leaves one character after the plus; "Alt+5" has scan 0 and is refused.
  if (name.size() == 5 && (name.substr(0, 4) == "Alt+" || name.substr(0, 4) == "alt+")) {
    if (const uint8_t scan = LetterScan(name[4])) return Key{0, scan};
    return std::nullopt;
  }
  if (name.size() == 6 && (name.substr(0, 5) == "Ctrl+" || name.substr(0, 5) == "ctrl+")) {
    if (const uint8_t scan = LetterScan(name[5])) {
      // Either case gives 1 to 26: "Ctrl+c" becomes 'C' - 'A' + 1 = 3.
      return Key{uint8_t(std::toupper(static_cast<unsigned char>(name[5])) - 'A' + 1), scan};
    }
    return std::nullopt;
  }
  // Non-letters get scan 0, so " " differs from "Space", which carries 0x39.
  if (name.size() == 1 && static_cast<unsigned char>(name[0]) >= 32) {
    return Key{static_cast<uint8_t>(name[0]), LetterScan(name[0])};
  }
  return std::nullopt;
}

}  // namespace pc
