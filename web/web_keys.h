// What the page's key events mean to the PC: BIOS keys (character, scan code).
#pragma once

#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace pc {

// The PC key for a browser key event: `key` is the event's key value ("Enter", "ArrowUp", "a",
// ...). Alt or Ctrl with a letter give Alt+letter and Ctrl+letter, Shift+Tab gives BackTab.
// Nothing for keys the PC keyboard of the programs has no use for.
std::optional<Key> PcKeyForDomKey(std::string_view key, bool shift, bool ctrl, bool alt);

}  // namespace pc
