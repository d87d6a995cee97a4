/*
 * Parses a signed 16-bit integer from text, character by character, and writes `value` only on
 * success.
 */
#include "tilegrab/size_argument.h"

namespace {

int DigitValue(char c, int base) {
  // 99 is above either base, so a character that is no digit fails the same comparison as 'A' in
  // base 10.
  int v = 99;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

bool ReadInteger(std::string_view text, int16_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;  // no digits at all
  int32_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // Checked after every digit, so the product never exceeds 32768 * 16 + 15 = 524303 and cannot
    // overflow.
    if (magnitude > 32768) return false;  // beyond what a 16-bit value holds, either sign
  }
  const int32_t result = negative ? -magnitude : magnitude;
  // The loop lets 32768 through for the sake of -32768; without a minus sign it is refused here.
  if (result > 32767) return false;
  value = int16_t(result);
  return true;
}
