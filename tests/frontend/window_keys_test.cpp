#include "frontend/window_keys.h"

#include <gtest/gtest.h>

namespace {

struct KeyRow {
  SDL_Keycode sym;
  uint16_t mod;
  std::optional<pc::Key> expected;
};

std::string Show(const std::optional<pc::Key>& k) {
  return k ? std::to_string(k->character) + "/" + std::to_string(k->scan) : "text";
}

TEST(WindowKeys, KeysThatTypeNoTextBecomePcKeys) {
  const KeyRow rows[] = {
      {SDLK_RETURN, 0, pc::Key{13, 0x1C}},
      {SDLK_KP_ENTER, KMOD_NUM, pc::Key{13, 0x1C}},
      {SDLK_ESCAPE, 0, pc::Key{27, 0x01}},
      {SDLK_BACKSPACE, 0, pc::Key{8, 0x0E}},
      {SDLK_TAB, 0, pc::Key{9, 0x0F}},
      {SDLK_TAB, KMOD_LSHIFT, pc::Key{0, 15}},
      {SDLK_UP, 0, pc::Key{0, 72}},
      {SDLK_DOWN, KMOD_NUM, pc::Key{0, 80}},
      {SDLK_LEFT, 0, pc::Key{0, 75}},
      {SDLK_RIGHT, 0, pc::Key{0, 77}},
      {SDLK_PAGEUP, 0, pc::Key{0, 73}},
      {SDLK_PAGEDOWN, 0, pc::Key{0, 81}},
      {SDLK_HOME, 0, pc::Key{0, 71}},
      {SDLK_a, KMOD_LALT, pc::Key{0, 0x1E}},
      {SDLK_z, KMOD_LALT | KMOD_LSHIFT, pc::Key{0, 0x2C}},
      {SDLK_c, KMOD_LCTRL, pc::Key{3, 0x2E}},
      {SDLK_z, KMOD_RCTRL | KMOD_SHIFT, pc::Key{26, 0x2C}},
      // The keypad moves the cursor with Num Lock off and types digits (as text) with it on.
      {SDLK_KP_8, 0, pc::Key{0, 72}},
      {SDLK_KP_3, 0, pc::Key{0, 81}},
      {SDLK_KP_8, KMOD_NUM, std::nullopt},
      // Plain letters, AltGr (right Alt) and Ctrl+Alt come as text or not at all.
      {SDLK_a, 0, std::nullopt},
      {SDLK_a, KMOD_LSHIFT, std::nullopt},
      {SDLK_q, KMOD_RALT, std::nullopt},
      {SDLK_a, KMOD_LCTRL | KMOD_LALT, std::nullopt},
      {SDLK_1, KMOD_LALT, std::nullopt},
      {SDLK_SPACE, 0, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const KeyRow& r : rows) {
    const auto got = pc::PcKeyForKeyDown(r.sym, r.mod);
    EXPECT_EQ(Show(got), Show(r.expected)) << SDL_GetKeyName(r.sym) << " mod " << r.mod;
  }
}

TEST(WindowKeys, TextTypesAsciiAndCodePage437) {
  struct Row {
    const char* utf8;
    std::vector<std::pair<int, int>> keys;
  };
  const Row rows[] = {
      {"a", {{'a', 0x1E}}},
      {"Q", {{'Q', 0x10}}},
      {"7", {{'7', 0}}},
      {" ", {{' ', 0x39}}},
      {"~", {{'~', 0}}},
      {"\xC3\xA9", {{0x82, 0}}},  // é
      {"\xC3\x9F", {{0xE1, 0}}},  // ß
      {"\xC2\xB0", {{0xF8, 0}}},  // °
      {"\xE2\x82\xAC", {}},       // € has no place in the code page
      {"\xF0\x9F\x98\x80", {}},   // nor has an emoji
      {"ab\xC3\xBC", {{'a', 0x1E}, {'b', 0x30}, {0x81, 0}}},
      {"\x7F\x01", {}},          // control characters are not text
      {"x\xC3", {{'x', 0x2D}}},  // a cut-off sequence ends the text
  };
  for (const Row& r : rows) {
    std::vector<std::pair<int, int>> got;
    for (const pc::Key& k : pc::PcKeysForText(r.utf8)) got.emplace_back(k.character, k.scan);
    EXPECT_EQ(got, r.keys) << r.utf8;
  }
}

TEST(WindowKeys, EveryUpperCodePageCharacterHasOneUnicodeCharacter) {
  // Reading the table back: 128 distinct characters, each finding its own byte.
  int found = 0;
  for (char32_t c = 0xA0; c < 0x2600; ++c) {
    const uint8_t b = pc::Cp437FromUnicode(c);
    if (b >= 0x80) ++found;
  }
  EXPECT_EQ(found, 128);
}

}  // namespace
