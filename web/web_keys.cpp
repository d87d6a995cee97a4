/*
 * Translates a browser key value into a key name for KeyFromName, trying Tab, then a fixed table,
 * then single characters.
 */
#include "web/web_keys.h"

#include <string>

#include "frontend/pc_keys.h"

namespace pc {

std::optional<Key> PcKeyForDomKey(std::string_view key, bool shift, bool ctrl, bool alt) {
  struct Named {
    std::string_view dom;
    std::string_view pc;
  };
  static constexpr Named kNamed[] = {
      {"Enter", "Enter"},      {"Escape", "Esc"},     {"Backspace", "Backspace"},
      {"ArrowUp", "Up"},       {"ArrowDown", "Down"}, {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"}, {"PageUp", "PgUp"},    {"PageDown", "PgDn"},
      {"Home", "Home"},        {" ", "Space"},
  };
  if (key == "Tab") return KeyFromName(shift ? "BackTab" : "Tab");
  // Modifiers are ignored for these keys: Ctrl with Enter still gives Enter.
  for (const Named& n : kNamed) {
    if (n.dom == key) return KeyFromName(n.pc);
  }
  if (key.size() != 1) return std::nullopt;
  const char c = key[0];
  // Alt wins when both are held.
  if ((alt || ctrl) && LetterScan(c) != 0) {
    return KeyFromName(std::string(alt ? "Alt+" : "Ctrl+") + c);
  }
  if (alt || ctrl) return std::nullopt;
  return KeyFromName(key);
}

}  // namespace pc
