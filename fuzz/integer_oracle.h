// What the two integer readers (Tilegrab's size arguments, Voxora's Goto layer number) must
// answer, worked out another way: blanks, an optional sign, decimal digits or "$" and
// hexadecimal digits, nothing after them, and a value that fits in 16 bits.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fuzz {

inline std::optional<int16_t> ExpectedInteger(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // from_chars would take a second sign; the digits must start at once.
  if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const int64_t value = negative ? -int64_t(std::min<uint64_t>(magnitude, 1u << 20))
                                 : int64_t(std::min<uint64_t>(magnitude, 1u << 20));
  if (value < -32768 || value > 32767) return std::nullopt;
  return int16_t(value);
}

}  // namespace fuzz
