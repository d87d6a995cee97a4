/*
 * Turns SDL key presses and typed text into BIOS keys, each a character byte and a scan code.
 * PcKeyForKeyDown answers presses that type no text; a plain letter gets nothing there and comes
 * as UTF-8 text instead, which PcKeysForText decodes and Cp437FromUnicode narrows to one byte. The
 * tables are constant and no state is kept between calls.
 */
#include "frontend/window_keys.h"

#include "frontend/pc_keys.h"

namespace pc {

namespace {

// Unicode of the bytes 0x80..0xFF of code page 437.
constexpr char32_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Pairs an SDL key with the scan code sent beside a zero character byte.
struct Extended {
  SDL_Keycode sym;
  uint8_t scan;
};

// Keys that arrive as 0 and then their scan code.
constexpr Extended kExtended[] = {
    {SDLK_UP, 72},       {SDLK_DOWN, 80}, {SDLK_LEFT, 75}, {SDLK_RIGHT, 77},  {SDLK_PAGEUP, 73},
    {SDLK_PAGEDOWN, 81}, {SDLK_HOME, 71}, {SDLK_END, 79},  {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},       {SDLK_F2, 60},   {SDLK_F3, 61},   {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},       {SDLK_F7, 65},   {SDLK_F8, 66},   {SDLK_F9, 67},
};

// The keypad types digits with Num Lock on (as text) and moves the cursor with it off.
constexpr Extended kKeypad[] = {
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77}, {SDLK_KP_9, 73},
    {SDLK_KP_3, 81}, {SDLK_KP_7, 71}, {SDLK_KP_1, 79}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

}  // namespace

std::optional<Key> PcKeyForKeyDown(SDL_Keycode sym, uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // Right Alt is AltGr on many layouts, where it types characters: only left Alt makes Alt keys.
  const bool alt = (mod & KMOD_LALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    const char letter = char('a' + (sym - SDLK_a));
    // Ctrl+C gives character 3, since c is two past a and counting starts at 1. With Ctrl and left
    // Alt both down neither branch applies and the letter makes no key here.
    if (ctrl && !alt) return Key{uint8_t(sym - SDLK_a + 1), LetterScan(letter)};
    if (alt && !ctrl) return Key{0, LetterScan(letter)};
    return std::nullopt;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key{13, 0x1C};
    case SDLK_ESCAPE:
      return Key{27, 0x01};
    case SDLK_BACKSPACE:
      return Key{8, 0x0E};
    case SDLK_TAB:
      return shift ? Key{0, 15} : Key{9, 0x0F};
    default:
      break;
  }
  for (const Extended& e : kExtended) {
    if (e.sym == sym) return Key{0, e.scan};
  }
  // With Num Lock on, the keypad's digits get nothing here, because they come as text and would
  // otherwise count twice.
  if (!(mod & KMOD_NUM)) {
    for (const Extended& e : kKeypad) {
      if (e.sym == sym) return Key{0, e.scan};
    }
  }
  return std::nullopt;
}

// Printable ASCII maps to itself; the rest is searched in the table, where index i stands for byte
// 0x80 + i. Control characters and 0x7F give 0.
uint8_t Cp437FromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return uint8_t(c);
  for (int i = 0; i < 128; ++i) {
    if (kCp437High[i] == c) return uint8_t(0x80 + i);
  }
  return 0;
}

std::vector<Key> PcKeysForText(std::string_view utf8) {
  std::vector<Key> keys;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's top bits give the sequence length; a stray continuation byte gives 0 and
    // ends the text.
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > utf8.size()) break;  // not UTF-8: drop the rest
    // The mask keeps the lead byte's payload. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is
    // 0xE9, found at index 2 and so byte 0x82.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += std::size_t(length);
    const uint8_t ch = Cp437FromUnicode(c);
    if (ch == 0) continue;
    keys.push_back({ch, ch == ' ' ? uint8_t(0x39) : LetterScan(char(ch))});
  }
  return keys;
}

}  // namespace pc
