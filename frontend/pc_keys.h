// The keys of the PC keyboard as the BIOS delivers them (character, scan code).
#pragma once

#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace pc {

// Scan code of the letter key A..Z (either case); 0 for anything else.
uint8_t LetterScan(char letter);

// A key by its script name: a printable character, Enter, Esc, Tab, BackTab, Backspace, Space,
// Up, Down, Left, Right, PgUp, PgDn, Home, Alt+A..Alt+Z, Ctrl+A..Ctrl+Z.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace pc
