// What the window's keyboard events mean to the PC: BIOS keys (character, scan code).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

namespace pc {

// The key a key press makes by itself, for the keys that type no text: Enter, Esc, Tab,
// Shift+Tab, Backspace, the cursor keys, Alt+letter, Ctrl+letter, F1..F9, and the keypad's
// cursor keys while Num Lock is off. Nothing for keys whose text arrives as text input.
std::optional<Key> PcKeyForKeyDown(SDL_Keycode sym, uint16_t mod);

// The keys a piece of text input types: printable ASCII, and the characters of code page 437's
// upper half; anything else is dropped.
std::vector<Key> PcKeysForText(std::string_view utf8);

// Code page 437 byte of a Unicode character, 0 when it has none.
uint8_t Cp437FromUnicode(char32_t c);

}  // namespace pc
